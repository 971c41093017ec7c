#!/usr/bin/env bash
# Makes the private Wine prefix PREFIX that runs the Windows build's programs and tests, once:
# console programs only, no display, no Mono or Gecko installers.
set -euo pipefail
prefix=$(realpath -m "$1")
[ -f "$prefix/system.reg" ] && exit 0
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
echo "wine_prefix: creating $prefix" >&2
wineboot --init >/dev/null 2>&1 || true
wineserver --wait || true
[ -f "$prefix/system.reg" ] || { echo "wine_prefix: Wine could not create $prefix" >&2; exit 1; }
