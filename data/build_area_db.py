#!/usr/bin/env python3
"""Builds the area database file from data/prefectures.tsv and data/cities.tsv.

    python3 data/build_area_db.py OUTPUT.db

T01_AREA gets the 47 prefectures; T02_City and T03_City both get every municipality, in code
order, with its five-digit local government code as CItyCode.
"""
import os
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

SCHEMA = """
CREATE TABLE T01_AREA (AreaCode INTEGER PRIMARY KEY, AreaName TEXT NOT NULL, AreaAlpha TEXT NOT NULL);
CREATE TABLE T02_City (ID INTEGER PRIMARY KEY AUTOINCREMENT, AreaCode INTEGER NOT NULL,
                       CityName TEXT NOT NULL, CItyCode TEXT NOT NULL);
CREATE TABLE T03_City (ID INTEGER PRIMARY KEY AUTOINCREMENT, AreaCode INTEGER NOT NULL,
                       CityName TEXT NOT NULL, CItyCode TEXT NOT NULL);
"""


def read_tsv(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: build_area_db.py OUTPUT.db", file=sys.stderr)
        return 64
    out = sys.argv[1]
    prefectures = read_tsv("prefectures.tsv")
    cities = read_tsv("cities.tsv")
    if [int(p[0]) for p in prefectures] != list(range(1, 48)):
        raise SystemExit("prefectures.tsv must list AreaCode 1 to 47 in order")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    db.executescript(SCHEMA)
    db.executemany("INSERT INTO T01_AREA (AreaCode, AreaName, AreaAlpha) VALUES (?, ?, ?)",
                   [(int(c), n, a) for c, n, a in prefectures])
    rows = [(int(pref), name, code) for code, pref, name in cities]
    for table in ("T02_City", "T03_City"):
        db.executemany(f"INSERT INTO {table} (AreaCode, CityName, CItyCode) VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
