#!/usr/bin/env bash
# Runs one short job on each site against the local sample directory server and shows the CSVs,
# then the same selection a month later (the server's --month 2) and the comparison of the two.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/bin
OUT=build/demo
PACE=${PACE:-0.1}
# Site 2's wards are read whole: its result pages link the next one, and the job follows them.
# ALL_PAGES=1: site 1's wards too, their result pages after the first included.
ALL_PAGES=${ALL_PAGES:-0}
mkdir -p "$OUT"

fifo=$(mktemp -u)
mkfifo "$fifo"
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true; rm -f "$fifo"' EXIT
serve() {  # serve LOG [--month 2]: sets site1 and site2 to the new server's origins
  local log=$1
  shift
  "$BIN/sample-site" serve --site1 127.0.0.1:0 --site2 127.0.0.2:0 --db "$BIN/db/mv_data.db" \
    --log "$log" "$@" >"$fifo" &
  servers+=($!)
  exec 3<"$fifo"
  read -r _ site1 <&3
  read -r _ site2 <&3
  exec 3<&-
}
serve "$OUT/requests.log"
echo "sample site: site 1 at $site1, site 2 at $site2"

run() {  # run SITE OUTFILE SELECTION...
  local site=$1 out=$2
  shift 2
  echo
  echo "== miravel-cli crawl --site $site $* --pace $PACE"
  local start=$(date +%s.%N)
  set +e
  "$BIN/miravel-cli" crawl --site "$site" --out "$out" --site1-origin "$site1" \
    --site2-origin "$site2" --pace "$PACE" "$@"
  local rc=$?
  set -e
  local end=$(date +%s.%N)
  if [[ $out != *.csv ]]; then
    printf 'exit status %d, %.1f s\n' "$rc" "$(echo "$end - $start" | bc)"
    return
  fi
  local lines=$(($(wc -l <"$out") - 1))
  printf 'exit status %d, %d offices, %.1f s\n' "$rc" "$lines" "$(echo "$end - $start" | bc)"
  echo "CSV: $(realpath "$out") (Shift-JIS); first lines:"
  head -n 4 "$out" | iconv -f CP932 -t UTF-8 |
    python3 -c 'import sys; [print(l.rstrip("\r\n")[:100]) for l in sys.stdin]'
}

site1_flags=()
if [ "$ALL_PAGES" = 1 ]; then site1_flags=(--all-pages); fi
run 1 "$OUT/miravel-demo.csv" --prefecture 13 --cities 千代田区,中央区,港区 "${site1_flags[@]}"
run 2 "$OUT/tesska-demo.csv" --prefecture 13 --cities 千代田区,中央区 --all-pages
echo
echo "pages requested: $(wc -l <"$OUT/requests.log") (log: $OUT/requests.log)"

# A month later: the same selection read again from the directory as it stands a month on, and
# what changed. sample-site predicts the counts from its own rules.
selection=(--prefecture 14 --cities 鎌倉市,逗子市,三浦市)
run 1 "$OUT/miravel-2026-11.csv" "${selection[@]}"
serve "$OUT/requests-month2.log" --month 2
echo
echo "sample site a month later (--month 2): site 1 at $site1"
run 1 "$OUT/miravel-2026-12.xlsx" "${selection[@]}"
echo "== miravel-cli compare miravel-2026-11.csv miravel-2026-12.xlsx --out changes.xlsx"
"$BIN/miravel-cli" compare "$OUT/miravel-2026-11.csv" "$OUT/miravel-2026-12.xlsx" \
  --out "$OUT/changes.xlsx"
echo "predicted by sample-site:" $("$BIN/sample-site" expect --changes --site 1 \
  --db "$BIN/db/mv_data.db" "${selection[@]}" | tr '\n' ' ')
echo "report: $(realpath "$OUT/changes.xlsx")"
