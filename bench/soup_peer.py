#!/usr/bin/python3
"""The page work of a job written with BeautifulSoup (its own html.parser tree builder, which
knows each tag's line), the way most Python users would write it. Usage and output as
bench/page_work.cpp."""
import re

from bs4 import BeautifulSoup, NavigableString

import peer_rules as rules
from peer_rules import trim


def page(path):
    with open(path, "rb") as f:
        return BeautifulSoup(f.read().decode("utf-8", errors="replace"), "html.parser")


def page_and_last_line(path):
    with open(path, "rb") as f:
        data = f.read()
    return BeautifulSoup(data.decode("utf-8", errors="replace"), "html.parser"), rules.last_line(data)


def text(tag):
    return trim(tag.get_text()) if tag is not None else ""


def own_texts(tag):
    return [s for s in tag.find_all(string=True, recursive=False) if type(s) is NavigableString]


def first_text(tag):
    texts = own_texts(tag)
    return trim(rules.joined_lines(texts[0])) if texts and tag.contents[0] is texts[0] else ""


def with_breaks(tag, mark):
    return "".join(mark if getattr(c, "name", None) == "br" else
                   (c.get_text() if hasattr(c, "get_text") else str(c)) for c in tag.contents)


def next_p(tag):
    return tag.find_next_sibling("p")


def site1_list(path):
    soup, last = page_and_last_line(path)
    counts = soup.select("p.text-red")
    count = rules.number_or_zero(trim(text(counts[0]).replace("件", "").replace(",", ""))) if counts else 0
    out = [f"count {count}\r\n".encode()]
    for entry in soup.select("div.search-result-box")[:max(count, 0)]:
        button = entry.select_one("a.detail-btn")
        href = button.get("href", "") if button else ""
        if "agent/" in href and rules.in_link_window(entry.sourceline, button.sourceline, last):
            code = trim(href.split("agent/", 1)[1].replace("agent", "").replace("/", ""))
            out.append(f"code {code}\r\n".encode())
            continue
        rec = [""] * 17
        name = entry.select_one("div.agent-name")
        if name:
            rec[1] = rules.company_name(text(name))
        for label in entry.select("p.room-detail-title"):
            value = next_p(label)
            value = text(value).replace("\xa0", "&nbsp;") if value else ""
            key = text(label)
            if key == "住所":
                rec[4], rec[5] = rules.site1_address(value)
            elif key in ("TEL", "交通", "営業時間", "定休日", "免許番号"):
                rec[{"TEL": 6, "交通": 8, "営業時間": 9, "定休日": 10, "免許番号": 13}[key]] = value
        rec[0], rec[16] = "－", rules.ENTRY_URL
        out.append(rules.csv_line(rec))
    return b"".join(out)


def site1_detail(path):
    code = rules.name_part(path, "site1_detail_")
    soup = page(path)
    rec = [""] * 17
    intro = soup.select("p.text-blue")
    rec[2] = text(intro[-1]) if intro else ""
    rec[3] = "、".join(t for t in (text(li) for li in soup.select("div.ext-content li")) if t)
    for label in soup.select("p.detail-item"):
        value = next_p(label)
        if value is None:
            continue
        key = text(label)
        if key == "商号":
            rec[1] = rules.company_name(text(value))
        elif key == "住所":
            rec[4], rec[5] = rules.site1_address(text(value))
        elif key == "連絡先":
            parts = trim(with_breaks(value, "|")).split("|", 1)
            if len(parts) == 2:
                rec[6] = trim(parts[0].replace("[TEL]", ""))
                rec[7] = trim(parts[1].replace("[FAX]", ""))
            elif "TEL" in parts[0]:
                rec[6] = trim(parts[0].replace("[TEL]", ""))
            else:
                rec[7] = trim(parts[0].replace("[FAX]", ""))
        elif key == "交通":
            rec[8] = text(value).replace("\xa0", " ")
        elif key == "営業時間":
            rec[9] = text(value)
        elif key == "定休日":
            rec[10] = trim(text(value).replace("\xa0", " ").replace("　", " "))
        elif key == "代表者":
            rec[11] = trim(text(value).replace("　", " "))
        elif key == "所属団体名":
            rec[12] = trim(with_breaks(value, "、"))
        elif key == "免許番号":
            rec[13] = text(value)
        elif key == "主な取扱物件":
            rec[14] = "、".join(text(t) for t in value.find_all("span", recursive=False))
            break
    for a in soup.find_all("a", onclick=True):
        if a.find("i") and "ホームページ" in a.get_text():
            parts = a["onclick"].split("'")
            if len(parts) >= 3:
                rec[15] = parts[1]
            break
    rec[0], rec[16] = code, "http://127.0.0.1/search/velkan/agent/" + code
    return rules.csv_line(rec)


def site2_list(path):
    soup = page(path)
    counts = soup.find_all("span", class_=re.compile("css-1whcz1z"))
    count = rules.number_or_zero(trim(first_text(counts[-1]).replace(",", ""))) if counts else 0
    out = [f"count {count}\r\n".encode()]
    links = [a["href"] for a in soup.select("h3 > a[href]") if "/agency/" in a["href"]]
    for href in links[:max(count, 0)]:
        key = href[href.index("/agency/"):].replace("/agency/", "").replace('"', "")
        out.append(f"key {key}\r\n".encode("cp932", errors="replace"))
    return b"".join(out)


def site2_detail(path):
    key = rules.name_part(path, "site2_detail_")
    soup = page(path)
    rec = [""] * 17
    rec[0], rec[16] = key, f"http://127.0.0.2/agency/{key}/"
    if any("見つかりません" in h.get_text() for h in soup.find_all("h3")):
        rec[1] = "（事業所削除済み）"
        return rules.csv_line(rec)
    intro = soup.find_all("div", class_="css-164r41r")
    rec[2] = first_text(intro[-1]) if intro else ""
    rec[3] = "、".join(t for t in (first_text(d) for d in soup.find_all("div", class_="css-xjclry")) if t)
    homes = [a["href"] for a in soup.find_all("a", href=re.compile("^http"))
             if "ホームページ" in a.get_text()]
    rec[15] = homes[-1] if homes else ""
    associations = []
    table = soup.find("table")
    for row in table.find_all("tr") if table else []:
        th, cell = row.find("th"), row.find("td")
        if th is None or cell is None:
            continue
        label, texts = text(th), [trim(t) for t in own_texts(cell)]
        if label == "商号":
            rec[1] = rules.company_name(first_text(cell))
        elif label == "住所":
            plain = [t.replace("　", " ").replace("\xa0", " ") for t in texts]
            rec[4] = trim(plain[0]) if plain else ""
            rec[5] = trim(rules.half_width(plain[1])) if len(plain) > 1 else ""
        elif label == "電話 / FAX":
            rec[6] = trim(texts[0].replace("TEL：", "")) if texts else ""
            rec[7] = trim(texts[1].replace("FAX：", "")) if len(texts) > 1 else ""
        elif label == "代表者":
            rec[11] = first_text(cell)
        elif label == "免許番号":
            rec[13] = first_text(cell)
        elif label == "所属団体名":
            associations = [first_text(cell)] if first_text(cell) else []
        elif label == "保証協会" and first_text(cell):
            associations.append(first_text(cell))
        elif label == "公正取引協議会" and cell.find("a") and text(cell.find("a")):
            associations.append(text(cell.find("a")))
        elif label == "主な取り扱い物件":
            rec[14] = first_text(cell)
    rec[12] = "、".join(associations)
    for label in soup.find_all("p", class_="MuiTypography-subtitle2"):
        name, value = text(label), next_p(label)
        value_text = first_text(value) if value is not None else ""
        if name == "営業時間":
            hours = trim(rules.shift_jis_safe(value_text.replace("\xa0", "")).replace("?", "～"))
            rec[9] = "" if hours == ":～:" else hours
        elif "定休日" in name:
            rec[10] = trim(value_text.replace("\xa0", ""))
        elif "アクセス" in name:
            rec[8] = value_text
            break
    return rules.csv_line(rec)


if __name__ == "__main__":
    rules.run({"site1_list": site1_list, "site1_detail": site1_detail,
               "site2_list": site2_list, "site2_detail": site2_detail})
