#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (ASan + UBSan) and runs each for a set time.
#
#   FUZZ_SECONDS   seconds per harness (default 180)
#   FUZZ_HARNESSES the harnesses to run, blank-separated (default: all)
#   FUZZ_BUILD_DIR the build folder (default build-fuzz)
#   JOBS           parallel compile jobs
#
# Each harness starts from its in-tree corpus (fuzz/corpus/NAME) and the sample server's pages,
# and grows its own corpus in FUZZ_BUILD_DIR/fuzz/corpus/NAME, kept between runs. An input that
# breaks a property or crashes is saved as FUZZ_BUILD_DIR/fuzz/crashes/NAME-crash-…; minimise it
# with `NAME_fuzz -minimize_crash=1 -runs=100000 FILE`, then keep it in fuzz/corpus/NAME so the
# replay test of `make test` holds on to it. The run ends with one line per harness: executions,
# coverage (edges) and features reached, corpus size, and whether a crash was found.
set -euo pipefail

cd "$(dirname "$0")/.."
build="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-180}"
jobs="${JOBS:-$(nproc)}"
all="city_rebuild ini_file page_lines page_tokens progress_record site1_detail site1_list
     site2_detail site2_list sjis_text text_helpers"
harnesses="${FUZZ_HARNESSES:-$all}"

dict_of() {
  case "$1" in
    city_rebuild | page_lines | site1_*) echo site1 ;;
    page_tokens | site2_*) echo site2 ;;
    ini_file) echo ini ;;
    progress_record) echo progress ;;
    *) echo text ;;
  esac
}

cmake -S . -B "$build" -DMV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for h in $harnesses; do targets+=("${h}_fuzz"); done
cmake --build "$build" -j "$jobs" --target fuzz_seeds "${targets[@]}"

out="$build/fuzz"
mkdir -p "$out/crashes" "$out/logs"
summary=()
failed=0
for h in $harnesses; do
  mkdir -p "$out/corpus/$h"
  seeds=(fuzz/corpus/"$h")
  [ -d "$out/seeds/$h" ] && seeds+=("$out/seeds/$h")
  log="$out/logs/$h.log"
  echo "fuzz: $h for ${seconds}s" >&2
  status=ok
  if ! "$out/bin/${h}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -dict="fuzz/dict/$(dict_of "$h").dict" -artifact_prefix="$out/crashes/$h-" \
      "$out/corpus/$h" "${seeds[@]}" >"$log" 2>&1; then
    status="FAILED (see $log)"
    failed=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9A-Za-z]*\).*/\1/p' <<<"$last")
  summary+=("$(printf '%-13s %12s execs  cov %6s  ft %6s  corpus %-12s %s' \
    "$h" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$status")")
done

printf '%s\n' "${summary[@]}"
exit "$failed"
