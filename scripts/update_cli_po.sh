#!/usr/bin/env bash
# Brings the command line's Japanese catalogue (src/cli/po/ja.po) up to date with the messages in
# the code (every text marked with Tr(...)): new ones are added untranslated, changed ones are
# marked fuzzy. Fill in their msgstr; the test cli_catalogue_complete fails until every one is.
set -euo pipefail
cd "$(dirname "$0")/.."
# The reasons the CSV reader gives for a file it refuses (its Fail calls) are messages too.
pot=$(mktemp)
trap 'rm -f "$pot"' EXIT
xgettext --keyword=Tr --keyword=Fail:3 --language=C++ --from-code=UTF-8 --no-wrap --no-location \
  --package-name=miravel-cli -o "$pot" src/cli/*.cpp src/officefile/office_csv_reader.cpp
sed -i "s/charset=CHARSET/charset=UTF-8/" "$pot"
msgmerge --quiet --update --backup=none --no-wrap --no-location src/cli/po/ja.po "$pot"
# The header keeps no date that changes with every run.
sed -i '/^"POT-Creation-Date: /d; /^"Report-Msgid-Bugs-To: /d' src/cli/po/ja.po
