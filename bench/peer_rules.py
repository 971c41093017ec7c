"""The value rules of the office record, shared by the Python peers (bench/lxml_peer.py and
bench/soup_peer.py): what each column holds once its text has been found in the page, and the
output every peer prints so that bench/run_bench.py can compare it with the program's.

Every peer is called as  PEER KIND REPEATS FILE...  (see bench/page_work.cpp for the kinds and
the output) and does the whole work REPEATS times.
"""
import re
import sys

# Bytes 0x00..0x20 are what the program trims (the full-width space is kept).
BLANKS = "".join(chr(c) for c in range(0x21))
MARKS = [("（有）", "有限会社"), ("（株）", "株式会社"), ("（合）", "合同会社"), ("（同）", "合同会社"),
         ("（医）", "医療法人"), ("（学）", "学校法人"), ("（独）", "独立行政法人"),
         ("（弁）", "弁護士法人"), ("（名）", "合名会社"), ("（一財）", "一般財団法人"),
         ("（一社）", "一般社団法人"), ("（特非）", "特定非営利活動法人")]
HALF_WIDTH = str.maketrans("　－０１２３４５６７８９", " -0123456789")
# Characters the program's converter writes as their Microsoft forms in Shift-JIS (Python's
# cp932 codec has no code for the first forms).
MS_FORMS = str.maketrans("〜‖−¢£¬—", "～∥－￠￡￢―")
LINE_BREAK = re.compile(r"[\x00-\x20]*[\r\n]+[\x00-\x20]*")
ENTRY_URL = "http://127.0.0.1/list?page=1"


def trim(text):
    return text.strip(BLANKS)


def shift_jis_safe(text):
    """The text as it reads after the trip through Shift-JIS: a character without a form there
    becomes "?"."""
    return text.translate(MS_FORMS).encode("cp932", errors="replace").decode("cp932")


def half_width(text):
    return text.translate(MS_FORMS).translate(HALF_WIDTH)


def in_link_window(entry_line, button_line, last_line):
    """The program looks for an entry's detail button on the 49 lines after the entry's first
    line, never on the page's last line."""
    return button_line - entry_line <= 49 and button_line < last_line


def last_line(data):
    """The number of the page's last line (1-based), as the program splits lines."""
    data = data.split(b"\0", 1)[0]
    lines = len(re.findall(rb"\r\n|\r|\n", data))
    return lines + (0 if data.endswith((b"\r", b"\n")) or not data else 1)


def joined_lines(text):
    """Site 2 reads its pages with every line trimmed and the lines joined with nothing between."""
    return LINE_BREAK.sub("", text)


def company_name(text):
    text = text.replace("(", "（").replace(")", "）")
    for short, full in MARKS:
        text = text.replace(short, full)
    return trim(text)


def site1_address(text):
    """(postal code, address) of a site-1 address value."""
    text = trim(half_width(trim(text)))
    if "〒" in text and " " in text:
        postal, rest = text.split(" ", 1)
        return postal, trim(rest)
    return "", text


ENTRY_COLUMNS = {"TEL": 6, "交通": 8, "営業時間": 9, "定休日": 10, "免許番号": 13}


def take_site1_entry_field(rec, key, value):
    """A labelled field of a site-1 list entry; `value` is its text."""
    value = value.replace("\xa0", "&nbsp;")  # the program keeps list entries' entities as written
    if key == "住所":
        rec[4], rec[5] = site1_address(value)
    elif key in ENTRY_COLUMNS:
        rec[ENTRY_COLUMNS[key]] = value


def take_site1_detail_field(rec, key, value):
    """A labelled field of a site-1 detail page; `value` offers text(), with_breaks(mark) and
    tag_texts(). Returns True at the page's last field."""
    if key == "商号":
        rec[1] = company_name(value.text())
    elif key == "住所":
        rec[4], rec[5] = site1_address(value.text())
    elif key == "連絡先":
        parts = trim(value.with_breaks("|")).split("|", 1)
        if len(parts) == 2:
            rec[6] = trim(parts[0].replace("[TEL]", ""))
            rec[7] = trim(parts[1].replace("[FAX]", ""))
        elif "TEL" in parts[0]:
            rec[6] = trim(parts[0].replace("[TEL]", ""))
        else:
            rec[7] = trim(parts[0].replace("[FAX]", ""))
    elif key == "交通":
        rec[8] = value.text().replace("\xa0", " ")
    elif key == "営業時間":
        rec[9] = value.text()
    elif key == "定休日":
        rec[10] = trim(value.text().replace("\xa0", " ").replace("　", " "))
    elif key == "代表者":
        rec[11] = trim(value.text().replace("　", " "))
    elif key == "所属団体名":
        rec[12] = trim(value.with_breaks("、"))
    elif key == "免許番号":
        rec[13] = value.text()
    elif key == "主な取扱物件":
        rec[14] = "、".join(value.tag_texts())
        return True
    return False


def take_site2_row(rec, associations, label, first, texts, link):
    """A row of the site-2 detail table: `first` is the cell's first text, `texts` its own texts,
    `link` the text of the link in it."""
    if label == "商号":
        rec[1] = company_name(first)
    elif label == "住所":
        plain = [t.replace("　", " ").replace("\xa0", " ") for t in texts]
        rec[4] = trim(plain[0]) if plain else ""
        rec[5] = trim(half_width(plain[1])) if len(plain) > 1 else ""
    elif label == "電話 / FAX":
        rec[6] = trim(texts[0].replace("TEL：", "")) if texts else ""
        rec[7] = trim(texts[1].replace("FAX：", "")) if len(texts) > 1 else ""
    elif label in ("代表者", "免許番号", "主な取り扱い物件"):
        rec[{"代表者": 11, "免許番号": 13, "主な取り扱い物件": 14}[label]] = first
    elif label == "所属団体名":
        associations[:] = [first] if first else []
    elif label == "保証協会" and first:
        associations.append(first)
    elif label == "公正取引協議会" and link:
        associations.append(link)


def take_site2_paragraph(rec, name, value):
    """A labelled paragraph of a site-2 detail page; returns True at the last one (access)."""
    if name == "営業時間":
        hours = trim(shift_jis_safe(value.replace("\xa0", "")).replace("?", "～"))
        rec[9] = "" if hours == ":～:" else hours
    elif "定休日" in name:
        rec[10] = trim(value.replace("\xa0", ""))
    elif "アクセス" in name:
        rec[8] = value
        return True
    return False


def csv_line(values):
    return ("".join('"' + v.replace('"', '""') + '",' for v in values) + "\r\n").translate(
        MS_FORMS).encode("cp932", errors="replace")


def name_part(path, prefix):
    name = path.rsplit("/", 1)[-1]
    if name.startswith(prefix):
        name = name[len(prefix):]
    return name[:-5] if name.endswith(".html") else name


def number_or_zero(text):
    return int(text) if re.fullmatch(r"[+-]?[0-9]+", text) else 0


def run(works):
    """Runs the peer's work for KIND REPEATS FILE... and prints what the last repeat found."""
    kind, repeats, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    work = works[kind]
    out = b""
    for _ in range(repeats):
        out = b"".join(work(path) for path in files)
    sys.stdout.buffer.write(out)
