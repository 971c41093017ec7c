#!/usr/bin/env bash
# Runs a program of the Windows build under Wine (WINEPREFIX and WINEDEBUG come from the test's
# environment); exit 77 (skipped) when the Windows build has not been made.
set -uo pipefail
exe=$1
shift
if [ ! -f "$exe" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "no Windows build at $exe (make windows): skipped"
  exit 77
fi
exec wine "$exe" "$@"
