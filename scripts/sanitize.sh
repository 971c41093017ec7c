#!/usr/bin/env bash
# The test suite under the sanitizers, each in a build folder of its own:
#   1. every test with AddressSanitizer + UndefinedBehaviorSanitizer (leak checks on), every
#      report fatal;
#   2. the tests that run a job on a worker thread (the job driver, the crawlers, the window's
#      job control and end-to-end job, the command line end to end and its fault suite) with
#      ThreadSanitizer.
# A report fails the test it happens in; the script exits non-zero when any test failed.
#
#   ASAN_BUILD_DIR, TSAN_BUILD_DIR  build folders (default build-asan, build-tsan)
#   SANITIZE                        "address", "thread" or both (default "address thread")
#   JOBS                            parallel compile and test jobs
set -uo pipefail

cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
which="${SANITIZE:-address thread}"
suppressions="$PWD/scripts/sanitizer-suppressions"
failed=0
# A window test that stops on a report ends there, instead of waiting for a debugger's stack
# dump (which hangs under the sanitizers) until its time-out.
export QTEST_DISABLE_STACK_DUMP=1

# Everything that runs a job on a worker thread.
threaded='^(JobLife|StartRules|JobDriverTest|JobResumeTest|Site1CrawlerTest|Site2CrawlerTest|CliEndToEnd|CliResume|CliProgressOutput|FaultSuite|CliRebuild)\.|^qt\.(job_control_test|window_end_to_end_test|window_resume_test|city_update_test)$'

# Builds in `dir` with the sanitizer `kind` and runs ctest there with the remaining arguments.
build_and_test() {  # kind dir [ctest arguments...]
  local kind="$1" dir="$2"
  shift 2
  cmake -S . -B "$dir" -DMV_SANITIZE="$kind" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$dir" -j "$jobs" || return 1
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

for kind in $which; do
  case "$kind" in
    address)
      echo "sanitize: ASan + UBSan, every test (${ASAN_BUILD_DIR:-build-asan})" >&2
      ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
        LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1" \
        build_and_test address "${ASAN_BUILD_DIR:-build-asan}" || failed=1
      ;;
    thread)
      echo "sanitize: TSan, the threaded tests (${TSAN_BUILD_DIR:-build-tsan})" >&2
      TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
        build_and_test thread "${TSAN_BUILD_DIR:-build-tsan}" -R "$threaded" || failed=1
      ;;
    *)
      echo "sanitize: SANITIZE is address and/or thread, not '$kind'" >&2
      exit 64
      ;;
  esac
done
exit "$failed"
