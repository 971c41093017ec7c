#!/usr/bin/python3
"""Reads a workbook of the office list with an independent reader and checks it against the CSV
it was made from: sheet name, bold frozen header with a filter over every office, every value a
text cell holding the CSV's value decoded from Shift-JIS, readable but capped column widths, and
the document's title and program.

check_workbook.py BOOK.xlsx LIST.csv   -> exit 0, or 1 with what differs on standard error
check_workbook.py --cells BOOK.xlsx    -> prints every cell's type and value, one row a line
"""
import csv
import io
import re
import sys

import openpyxl

LABELS = ["会社コード", "会社名", "会社紹介", "サービス内容", "郵便番号", "住所", "電話番号",
          "FAX番号", "交通", "営業時間", "定休日", "代表者", "所属団体名", "免許番号",
          "主な取扱物件", "会社ホームページ", "詳細ページURL"]
MAX_WIDTH = 60


def csv_rows(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    # Every office line ends with a comma: an empty 18th field.
    return rows[0], [r[:-1] for r in rows[1:]]


def text(value):
    """A cell's text with the file format's escapes of control characters (_x000D_ for a
    carriage return) turned back into the characters, as a spreadsheet shows them."""
    if not isinstance(value, str):
        return value
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)


def cells(sheet):
    for row in sheet.iter_rows():
        yield [(c.data_type, text(c.value)) for c in row]


def check(book_path, csv_path):
    problems = []
    book = openpyxl.load_workbook(book_path)
    if book.sheetnames != ["事業所一覧"]:
        problems.append(f"sheets {book.sheetnames}")
    sheet = book.worksheets[0]
    header, offices = csv_rows(csv_path)
    if header != LABELS:
        problems.append(f"the CSV's header is {header}")
    first = [sheet.cell(row=1, column=c + 1) for c in range(17)]
    if [c.value for c in first] != LABELS:
        problems.append(f"row 1 is {[c.value for c in first]}")
    if not all(c.font.b for c in first):
        problems.append("row 1 is not bold")
    if sheet.freeze_panes != "A2":
        problems.append(f"frozen at {sheet.freeze_panes}, not below row 1")
    want_filter = f"A1:Q{len(offices) + 1}"
    if sheet.auto_filter.ref != want_filter:
        problems.append(f"filter over {sheet.auto_filter.ref}, not {want_filter}")
    if sheet.max_row != len(offices) + 1 and offices:
        problems.append(f"{sheet.max_row - 1} office rows, the CSV has {len(offices)}")
    for r, office in enumerate(offices, start=2):
        for c, want in enumerate(office, start=1):
            cell = sheet.cell(row=r, column=c)
            if want == "":
                if cell.value not in (None, ""):
                    problems.append(f"{cell.coordinate} holds {cell.value!r}, the CSV nothing")
            elif cell.data_type != "s" or text(cell.value) != want:
                problems.append(f"{cell.coordinate} is {cell.data_type}:{cell.value!r}, "
                                f"the CSV {want!r}")
        if len(problems) > 20:
            break
    for c in range(17):
        letter = openpyxl.utils.get_column_letter(c + 1)
        width = sheet.column_dimensions[letter].width
        if not width or width < len(LABELS[c]) or width > MAX_WIDTH + 1:
            problems.append(f"column {letter} is {width} wide")
    props = book.properties
    if props.title != "事業所一覧":
        problems.append(f"title {props.title!r}")
    if not props.description or not props.description.startswith("miravel "):
        problems.append(f"comments {props.description!r} do not name the program and version")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--cells":
        book = openpyxl.load_workbook(sys.argv[2])
        sheet = book.worksheets[0]
        print(f"sheet {sheet.title} frozen {sheet.freeze_panes} filter {sheet.auto_filter.ref}")
        for row in cells(sheet):
            print("\t".join(f"{t}:{v}" for t, v in row))
        return 0
    if len(sys.argv) == 3:
        return check(sys.argv[1], sys.argv[2])
    print(__doc__, file=sys.stderr)
    return 64


if __name__ == "__main__":
    sys.exit(main())
