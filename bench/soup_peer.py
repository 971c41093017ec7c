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


class Value:
    """A site-1 value paragraph as bench/peer_rules.py reads it."""

    def __init__(self, tag):
        self.tag = tag

    def text(self):
        return text(self.tag)

    def with_breaks(self, mark):
        return with_breaks(self.tag, mark)

    def tag_texts(self):
        return [text(t) for t in self.tag.find_all("span", recursive=False)]


def link_text(cell):
    return text(cell.find("a")) if cell.find("a") else ""


def site1_list(path):
    soup, last = page_and_last_line(path)
    counts = soup.select("p.text-red")
    count = rules.number_or_zero(trim(text(counts[0]).replace("件", "").replace(",", ""))) if counts else 0
    entries = soup.select("div.search-result-box")
    out = [f"count {count}\r\nlisted {len(entries)}\r\n".encode()]
    for entry in entries[:max(count, 0)]:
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
            rules.take_site1_entry_field(rec, text(label), text(value) if value else "")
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
        if rules.take_site1_detail_field(rec, key, Value(value)):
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
        rules.take_site2_row(rec, associations, label, first_text(cell), texts, link_text(cell))
    rec[12] = "、".join(associations)
    for label in soup.find_all("p", class_="MuiTypography-subtitle2"):
        name, value = text(label), next_p(label)
        value_text = first_text(value) if value is not None else ""
        if rules.take_site2_paragraph(rec, name, value_text):
            break
    return rules.csv_line(rec)


if __name__ == "__main__":
    rules.run({"site1_list": site1_list, "site1_detail": site1_detail,
               "site2_list": site2_list, "site2_detail": site2_detail})
