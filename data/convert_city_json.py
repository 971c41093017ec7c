#!/usr/bin/env python3
"""Converts the municipality table city.json (object "city": code -> [name, kana]) into
data/cities.tsv: one line per municipality, "code<TAB>prefecture<TAB>name", in code order.

Run once when the source list is updated:
    python3 data/convert_city_json.py path/to/city.json > data/cities.tsv
"""
import json
import sys


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: convert_city_json.py CITY_JSON", file=sys.stderr)
        return 64
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)["city"]
    out = sys.stdout
    for code in sorted(table):
        name = table[code][0]
        if len(code) != 5 or not code.isdigit() or not name or "\t" in name:
            raise SystemExit(f"unexpected entry {code!r}: {name!r}")
        out.write(f"{code}\t{int(code[:2])}\t{name}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
