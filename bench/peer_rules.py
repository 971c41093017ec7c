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
