#!/usr/bin/env bash
# The comparison report as LibreOffice shows it: the sample directory's offices of three cities
# of 神奈川県 as they stand in month 1 and month 2 (what a job against `sample-site serve` and
# `serve --month 2` writes), compared by miravel-cli into a workbook, which LibreOffice prints
# headless to a PDF of one page per sheet; pdftoppm turns the pages of 概要 and 変更 into
# docs/compare_report_summary.png and docs/compare_report_changed.png (the whole sheet, one
# wide page), with two parts of 変更 at a readable size: the columns 住所 to FAX番号, where the
# changed cells are highlighted (compare_report_changed_cells.png), and the columns 変更した列
# and 変更前の値 (compare_report_changed_before.png).
# Installs LibreOffice Calc and poppler-utils with apt-get when they are missing (needs root or
# sudo then). Not part of `make test`: run it by hand after `make build`.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/bin
OUT=build/compare-report
DOCS=docs

for program in "$BIN/miravel-cli" "$BIN/sample-site" "$BIN/db/mv_data.db"; do
  if [ ! -e "$program" ]; then
    echo "render_compare_report: $program is missing; run \`make build\` first" >&2
    exit 1
  fi
done

missing=()
if ! command -v soffice >/dev/null 2>&1; then
  if apt-cache show libreoffice-calc-nogui >/dev/null 2>&1; then
    missing+=(libreoffice-calc-nogui)
  else
    missing+=(libreoffice-calc)
  fi
fi
command -v pdftoppm >/dev/null 2>&1 || missing+=(poppler-utils)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "render_compare_report: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
fi

rm -rf "$OUT"
mkdir -p "$OUT"
selection=(--prefecture 14 --cities 鎌倉市,逗子市,三浦市)
for month in 1 2; do
  "$BIN/sample-site" expect --site 1 --month "$month" --out "$OUT/miravel-2026-1$month.csv" \
    --db "$BIN/db/mv_data.db" --site1-origin http://127.0.0.1:8081 \
    --site2-origin http://127.0.0.2:8082 "${selection[@]}"
done
# Run from the report's folder, so that 概要 names the files as a user's own would be named.
(cd "$OUT" && "../../$BIN/miravel-cli" compare miravel-2026-11.csv miravel-2026-12.csv \
  --out changes.xlsx)

# One page per sheet, in the workbook's order: 概要, 新規, 掲載終了, 変更. A profile of its own
# keeps the user's LibreOffice settings out of it.
soffice -env:UserInstallation="file://$(realpath "$OUT")/lo-profile" --headless \
  --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
  --outdir "$OUT" "$OUT/changes.xlsx" >/dev/null 2> >(grep -v javaldx >&2)
pdf="$OUT/changes.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$pdf" "$DOCS/compare_report_summary"
pdftoppm -png -r 80 -f 4 -l 4 -singlefile "$pdf" "$DOCS/compare_report_changed"

# The left edges of header labels on the 変更 page, in pixels at 80 dpi (the PDF's points are
# 1/72 inch), and the page's width and height.
read -r address access changedColumns width height < <(
  pdftotext -f 4 -l 4 -bbox "$pdf" - | python3 -c '
import re, sys
text = sys.stdin.read()
page = re.search(r"<page width=\"([\d.]+)\" height=\"([\d.]+)\"", text)
left = {w: float(x) for x, w in re.findall(r"<word xMin=\"([\d.]+)\"[^>]*>([^<]+)</word>", text)}
px = lambda pt: int(pt * 80 / 72)
print(px(left["住所"]), px(left["交通"]), px(left["変更した列"]), px(float(page[1])),
      px(float(page[2])))')
pdftoppm -png -r 80 -f 4 -l 4 -singlefile -x $((address - 4)) -y 0 -W $((access - address)) \
  -H "$height" "$pdf" "$DOCS/compare_report_changed_cells"
pdftoppm -png -r 80 -f 4 -l 4 -singlefile -x $((changedColumns - 4)) -y 0 \
  -W $((width - changedColumns + 4)) -H "$height" "$pdf" "$DOCS/compare_report_changed_before"
echo "written: $DOCS/compare_report_summary.png, $DOCS/compare_report_changed.png," \
  "$DOCS/compare_report_changed_cells.png, $DOCS/compare_report_changed_before.png" \
  "(report: $OUT/changes.xlsx, $OUT/changes.pdf)"
