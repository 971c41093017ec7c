#!/usr/bin/env bash
# Fails, naming them, when a message marked with Tr(...) in src/cli has no Japanese text in
# src/cli/po/ja.po (missing, empty or fuzzy). scripts/update_cli_po.sh adds the missing ones.
set -euo pipefail
src=$1
# The reasons the CSV reader gives for a file it refuses (its Fail calls) are messages too.
pot=$(mktemp)
trap 'rm -f "$pot"' EXIT
xgettext --keyword=Tr --keyword=Fail:3 --language=C++ --from-code=UTF-8 --no-location -o "$pot" \
  "$src"/src/cli/*.cpp "$src"/src/officefile/office_csv_reader.cpp
sed -i 's/charset=CHARSET/charset=UTF-8/' "$pot"
if ! msgcmp "$src/src/cli/po/ja.po" "$pot"; then
  echo "Run scripts/update_cli_po.sh and translate the messages above in src/cli/po/ja.po." >&2
  exit 1
fi
