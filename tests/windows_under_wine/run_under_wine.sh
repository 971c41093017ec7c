#!/usr/bin/env bash
# Runs a program of the Windows build under Wine (WINEPREFIX and WINEDEBUG come from the test's
# environment), on a display of its own when Xvfb is there (a console the program makes needs
# one); exit 77 (skipped) when the Windows build has not been made.
set -uo pipefail
exe=$1
shift
if [ ! -f "$exe" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "no Windows build at $exe (make windows): skipped"
  exit 77
fi
# A Wine server left by an earlier run is bound to that run's display, which may be gone: the
# prefix starts afresh on this run's display.
wineserver -k 2>/dev/null
if command -v xvfb-run >/dev/null; then
  xvfb-run -a wine "$exe" "$@"
else
  wine "$exe" "$@"
fi
rc=$?
# Every Wine process of the prefix ends before the next test (and before a display goes away).
wineserver -w
exit $rc
