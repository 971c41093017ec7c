#!/usr/bin/python3
"""The page work of a job written with lxml.html directly (XPath compiled once), the way a
Python user who wants speed would write it. Usage and output as bench/page_work.cpp."""
import lxml.html
from lxml import etree

import peer_rules as rules
from peer_rules import trim

PARSER = lxml.html.HTMLParser(encoding="utf-8")


def cls(name):
    return f"contains(concat(' ', normalize-space(@class), ' '), ' {name} ')"


# Site 1
COUNT_1 = etree.XPath(f"//p[{cls('text-red')}]")
ENTRIES = etree.XPath(f"//div[{cls('search-result-box')}]")
DETAIL_BUTTON = etree.XPath(f".//a[{cls('detail-btn')}]")
AGENT_NAME = etree.XPath(f".//div[{cls('agent-name')}]")
ENTRY_LABELS = etree.XPath(f".//p[{cls('room-detail-title')}]")
NEXT_P = etree.XPath("following-sibling::p[1]")
INTRO = etree.XPath(f"//p[{cls('text-blue')}]")
SERVICES = etree.XPath(f"//div[{cls('ext-content')}]//li")
DETAIL_LABELS = etree.XPath(f"//p[{cls('detail-item')}]")
HOMEPAGE = etree.XPath("//a[@onclick][i][contains(., 'ホームページ')]/@onclick")
TAGS = etree.XPath("span")
TEXTS = etree.XPath("text()")
# Site 2
COUNT_2 = etree.XPath("//span[contains(@class, 'css-1whcz1z')]")
OFFICE_LINKS = etree.XPath("//h3/a[contains(@href, '/agency/')]/@href")
GONE = etree.XPath("//h3[contains(., '見つかりません')]")
INTRO_2 = etree.XPath("//div[contains(@class, 'css-164r41r')]")
SERVICES_2 = etree.XPath("//div[contains(@class, 'css-xjclry')]")
HOMEPAGE_2 = etree.XPath("//a[starts-with(@href, 'http')][contains(., 'ホームページ')]/@href")
ROWS = etree.XPath("(//table)[1]//tr[th]")
PARAGRAPH_LABELS = etree.XPath("//p[contains(@class, 'MuiTypography-subtitle2')]")


def page(path):
    with open(path, "rb") as f:
        return lxml.html.document_fromstring(f.read(), parser=PARSER)


def page_and_last_line(path):
    with open(path, "rb") as f:
        data = f.read()
    return lxml.html.document_fromstring(data, parser=PARSER), rules.last_line(data)


def text(element):
    return trim(element.text_content()) if element is not None else ""


def with_breaks(element, mark):
    """The element's text with every line break written as `mark`."""
    for br in element.iter("br"):
        br.tail = mark + (br.tail or "")
    return element.text_content()


class Value:
    """A site-1 value paragraph as bench/peer_rules.py reads it."""

    def __init__(self, element):
        self.element = element

    def text(self):
        return text(self.element)

    def with_breaks(self, mark):
        return with_breaks(self.element, mark)

    def tag_texts(self):
        return [text(t) for t in TAGS(self.element)]


def link_text(cell):
    return trim(cell[0].text_content()) if len(cell) else ""


def site1_list(path):
    doc, last = page_and_last_line(path)
    counts = COUNT_1(doc)
    count = rules.number_or_zero(trim(text(counts[0]).replace("件", "").replace(",", ""))) if counts else 0
    entries = ENTRIES(doc)
    out = [f"count {count}\r\nlisted {len(entries)}\r\n".encode()]
    for entry in entries[:max(count, 0)]:
        buttons = DETAIL_BUTTON(entry)
        href = buttons[0].get("href", "") if buttons else ""
        if "agent/" in href and rules.in_link_window(entry.sourceline, buttons[0].sourceline, last):
            code = trim(href.split("agent/", 1)[1].replace("agent", "").replace("/", ""))
            out.append(f"code {code}\r\n".encode())
            continue
        rec = [""] * 17
        names = AGENT_NAME(entry)
        if names:
            rec[1] = rules.company_name(text(names[0]))
        for label in ENTRY_LABELS(entry):
            values = NEXT_P(label)
            rules.take_site1_entry_field(rec, text(label), text(values[0]) if values else "")
        rec[0], rec[16] = "－", rules.ENTRY_URL
        out.append(rules.csv_line(rec))
    return b"".join(out)


def site1_detail(path):
    code = rules.name_part(path, "site1_detail_")
    doc = page(path)
    rec = [""] * 17
    intro = INTRO(doc)
    rec[2] = text(intro[-1]) if intro else ""
    rec[3] = "、".join(t for t in (text(li) for li in SERVICES(doc)) if t)
    for label in DETAIL_LABELS(doc):
        values = NEXT_P(label)
        if not values:
            continue
        value, key = values[0], text(label)
        if rules.take_site1_detail_field(rec, key, Value(value)):
            break
    homepage = HOMEPAGE(doc)
    if homepage and homepage[0].count("'") >= 2:
        rec[15] = homepage[0].split("'")[1]
    rec[0], rec[16] = code, "http://127.0.0.1/search/velkan/agent/" + code
    return rules.csv_line(rec)


def site2_list(path):
    doc = page(path)
    counts = COUNT_2(doc)
    count = rules.number_or_zero(trim(counts[-1].text or "").replace(",", "")) if counts else 0
    out = [f"count {count}\r\n".encode()]
    for href in OFFICE_LINKS(doc)[:max(count, 0)]:
        key = href[href.index("/agency/"):].replace("/agency/", "").replace('"', "")
        out.append(f"key {key}\r\n".encode("cp932", errors="replace"))
    return b"".join(out)


def first_text(element):
    return trim(rules.joined_lines(element.text or ""))


def site2_detail(path):
    key = rules.name_part(path, "site2_detail_")
    doc = page(path)
    rec = [""] * 17
    rec[0], rec[16] = key, f"http://127.0.0.2/agency/{key}/"
    if GONE(doc):
        rec[1] = "（事業所削除済み）"
        return rules.csv_line(rec)
    intro = INTRO_2(doc)
    rec[2] = first_text(intro[-1]) if intro else ""
    rec[3] = "、".join(t for t in (first_text(d) for d in SERVICES_2(doc)) if t)
    homepage = HOMEPAGE_2(doc)
    rec[15] = homepage[-1] if homepage else ""
    associations = []
    for row in ROWS(doc):
        label, cells = trim(row[0].text_content()), row.findall("td")
        if not cells:
            continue
        cell = cells[0]
        texts = [trim(t) for t in TEXTS(cell)]
        rules.take_site2_row(rec, associations, label, first_text(cell), texts, link_text(cell))
    rec[12] = "、".join(associations)
    for label in PARAGRAPH_LABELS(doc):
        name, value = trim(label.text_content()), label.getnext()
        value_text = first_text(value) if value is not None else ""
        if rules.take_site2_paragraph(rec, name, value_text):
            break
    return rules.csv_line(rec)


if __name__ == "__main__":
    rules.run({"site1_list": site1_list, "site1_detail": site1_detail,
               "site2_list": site2_list, "site2_detail": site2_detail})
