#!/usr/bin/python3
"""Reads a comparison report workbook with an independent reader and prints what a clerk sees,
one fact a line, for the tests to check:

  sheets 概要,新規,掲載終了,変更
  sheet NAME rows N header-bold B frozen CELL filter RANGE text-cells-only B
  changed ROW COLUMN-LABEL fill RRGGBB comment TEXT
  summary LABEL VALUE            (the 概要 sheet's rows of a label and a count)

check_comparison.py REPORT.xlsx
"""
import sys

import openpyxl


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    print("sheets " + ",".join(book.sheetnames))
    for name in book.sheetnames[1:]:
        sheet = book[name]
        header = [c for c in sheet[1] if c.value is not None]
        bold = all(c.font.bold for c in header)
        text_only = all(c.data_type == "s" for row in sheet.iter_rows(min_row=2) for c in row
                        if c.value is not None)
        print(f"sheet {name} rows {sheet.max_row - 1} header-bold {bold} frozen "
              f"{sheet.freeze_panes} filter {sheet.auto_filter.ref} text-cells-only {text_only}")
        if name == "変更":
            labels = [c.value for c in sheet[1]]
            for row in sheet.iter_rows(min_row=2):
                for c in row:
                    fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type else None
                    if fill and fill != "00000000":
                        comment = c.comment.text if c.comment else ""
                        print(f"changed {c.row} {labels[c.column - 1]} fill {fill[-6:]} "
                              f"comment {comment}")
                print(f"row {row[0].row} changed-columns {row[17].value} before "
                      f"{(row[18].value or '').replace(chr(10), ' / ')}")
    summary = book[book.sheetnames[0]]
    for row in summary.iter_rows():
        if row[0].value is not None and len(row) > 1 and isinstance(row[1].value, (int, float)):
            print(f"summary {row[0].value} {int(row[1].value)}")
        elif row[0].value is not None and row[1].value is not None:
            print(f"summary {row[0].value} {row[1].value} {row[2].value if len(row) > 2 else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
