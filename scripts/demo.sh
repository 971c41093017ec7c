#!/usr/bin/env bash
# Runs one short job on each site against the local sample directory server and shows the CSVs.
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
"$BIN/sample-site" serve --site1 127.0.0.1:0 --site2 127.0.0.2:0 --db "$BIN/db/mv_data.db" \
  --log "$OUT/requests.log" >"$fifo" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$fifo"' EXIT
exec 3<"$fifo"
read -r _ site1 <&3
read -r _ site2 <&3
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
