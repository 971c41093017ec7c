#!/usr/bin/python3
"""The same page extraction as the C++ library, written the way a Python user would: BeautifulSoup
with the lxml parser, reading each saved page file and building the CSV line of its record.

Usage: python_peer.py PAGES_DIR SECONDS_PER_PAGE_TYPE
Prints a JSON object: pages per second for site1_list, site1_detail, site2_list, site2_detail.
"""
import json
import re
import sys
import time

from bs4 import BeautifulSoup


def text_of(tag):
    return tag.get_text(" ", strip=True) if tag else ""


def csv_line(values):
    cells = ['"' + v.replace('"', '""') + '",' for v in values]
    return "".join(cells).encode("cp932", errors="replace") + b"\r\n"


def split_contact(value):
    tel = re.search(r"\[TEL\]([^\[]*)", value)
    fax = re.search(r"\[FAX\]([^\[]*)", value)
    return (tel.group(1).strip() if tel else ""), (fax.group(1).strip() if fax else "")


def split_address(value):
    if value.startswith("〒") and " " in value:
        postal, rest = value.split(" ", 1)
        return postal[1:], rest
    return "", value


def site1_list(path):
    with open(path, "rb") as f:
        soup = BeautifulSoup(f.read(), "lxml")
    count = text_of(soup.select_one(".text-red .count-num")).replace(",", "")
    codes = []
    for box in soup.select("div.search-result-box"):
        link = box.select_one("a.detail-btn")
        if link:
            codes.append(link["href"].strip("/").split("/")[-1])
    return int(count or 0), codes


def site1_detail(path):
    with open(path, "rb") as f:
        soup = BeautifulSoup(f.read(), "lxml")
    fields = {}
    for item in soup.select("div.detail-table p.detail-item"):
        value = item.find_next_sibling("p", class_="detail-value")
        fields[text_of(item)] = value
    contact = fields.get("連絡先")
    tel, fax = split_contact(contact.get_text("\n") if contact else "")
    postal, address = split_address(text_of(fields.get("住所")))
    associations = fields.get("所属団体名")
    homepage = ""
    button = soup.find("a", onclick=re.compile(r"openSite"))
    if button:
        match = re.search(r"openSite\('([^']*)'", button["onclick"])
        homepage = match.group(1) if match else ""
    services = [text_of(li) for li in soup.select("ul.service-list li") if text_of(li)]
    record = [
        "100001", text_of(fields.get("商号")), text_of(soup.select_one(".text-blue")),
        "、".join(services), postal, address, tel, fax, text_of(fields.get("交通")),
        text_of(fields.get("営業時間")), text_of(fields.get("定休日")), text_of(fields.get("代表者")),
        "、".join(s.strip() for s in associations.stripped_strings) if associations else "",
        text_of(fields.get("免許番号")),
        "、".join(text_of(t) for t in fields["主な取扱物件"].select(".tag"))
        if fields.get("主な取扱物件") else "",
        homepage, "http://127.0.0.1/search/velkan/agent/100001",
    ]
    return csv_line(record)


def site2_list(path):
    with open(path, "rb") as f:
        soup = BeautifulSoup(f.read(), "lxml")
    counts = [s.get_text() for s in soup.select("span.css-1whcz1z")]
    count = int(counts[-1].replace(",", "")) if counts and counts[-1].replace(",", "").isdigit() else 0
    keys = [a["href"].replace("/agency/", "").strip("/") for a in soup.select("h3 a[href]")
            if "/agency/" in a["href"]]
    return count, keys


def site2_detail(path):
    with open(path, "rb") as f:
        soup = BeautifulSoup(f.read(), "lxml")
    rows = {}
    table = soup.find("table")
    if table:
        for th in table.find_all("th"):
            td = th.find_next_sibling("td")
            rows[text_of(th)] = text_of(td)
    paragraphs = {}
    for title in soup.select("p.MuiTypography-subtitle2"):
        value = title.find_next_sibling("p")
        paragraphs[text_of(title)] = text_of(value)
        if text_of(title) == "アクセス":
            break
    tel = re.search(r"TEL：([0-9-]*)", rows.get("電話 / FAX", ""))
    fax = re.search(r"FAX：([0-9-]*)", rows.get("電話 / FAX", ""))
    postal, address = split_address(rows.get("住所", ""))
    homepage = ""
    for a in soup.find_all("a", href=True):
        if "ホームページ" in a.get_text() and a["href"].startswith("http"):
            homepage = a["href"]
            break
    hours = paragraphs.get("営業時間", "").replace("?", "～")
    record = [
        "bench-office", rows.get("商号", ""), "", "", postal, address,
        tel.group(1) if tel else "", fax.group(1) if fax else "", paragraphs.get("アクセス", ""),
        "" if hours == ":～:" else hours, paragraphs.get("定休日", ""), rows.get("代表者", ""),
        "、".join(v for v in (rows.get("所属団体名", ""), rows.get("保証協会", ""),
                             rows.get("公正取引協議会", "")) if v),
        rows.get("免許番号", ""), rows.get("主な取り扱い物件", ""), homepage,
        "http://127.0.0.2/agency/bench-office/",
    ]
    return csv_line(record)


def pages_per_second(function, path, seconds):
    function(path)  # warm-up
    done = 0
    start = time.perf_counter()
    while True:
        function(path)
        done += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            return done / elapsed


def main():
    pages, seconds = sys.argv[1], float(sys.argv[2])
    result = {}
    for name, function in (("site1_list", site1_list), ("site1_detail", site1_detail),
                           ("site2_list", site2_list), ("site2_detail", site2_detail)):
        result[name] = pages_per_second(function, f"{pages}/{name}.html", seconds)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
