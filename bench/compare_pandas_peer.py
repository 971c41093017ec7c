#!/usr/bin/python3
"""What a data person would write instead of `miravel-cli compare`: pandas reads both office
CSVs (cp932, every value as text), gives each office its identity (the detail page's path, or
name and address for a list entry without one), merges the two on it and counts the offices
only in the newer file, only in the older one, and in both with some column changed or none.
Prints the same four lines as the program ("New: N", ...).

compare_pandas_peer.py OLD.csv NEW.csv
"""
import sys

import pandas as pd

COLUMNS = 17


def read(path):
    frame = pd.read_csv(path, encoding="cp932", dtype=str, keep_default_na=False,
                        usecols=range(COLUMNS))
    url = frame.iloc[:, 16]
    path_only = url.str.replace(r"^https?://[^/]*", "", regex=True)
    list_entry = (frame.iloc[:, 0] == "－") | (url == "")
    frame["identity"] = path_only.where(~list_entry, frame.iloc[:, 1] + " " + frame.iloc[:, 5])
    frame["path"] = path_only.where(~list_entry, "")
    return frame


def main():
    older, newer = read(sys.argv[1]), read(sys.argv[2])
    merged = older.merge(newer, on="identity", how="outer", suffixes=("_old", "_new"),
                         indicator=True)
    both = merged[merged["_merge"] == "both"]
    labels = list(older.columns[:16]) + ["path"]
    changed = pd.Series(False, index=both.index)
    for label in labels:
        changed |= both[label + "_old"] != both[label + "_new"]
    print(f"New: {(merged['_merge'] == 'right_only').sum()}")
    print(f"Gone: {(merged['_merge'] == 'left_only').sum()}")
    print(f"Changed: {int(changed.sum())}")
    print(f"Unchanged: {int((~changed).sum())}")


if __name__ == "__main__":
    main()
