#!/usr/bin/env bash
# Saves the Windows window as it stands after start-up, run under Wine on an Xvfb display inside a
# Wine desktop (so that Wine draws the frame), as docs/screenshot-windows.png.
#   windows_screenshot.sh BUILD_DIR OUT.png
set -euo pipefail
build=$(realpath "$1")
out=$2
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's caption font has no Japanese: the free Japanese Gothic stands behind it, as a Japanese
# system's own fonts would.
wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" \
  /v Tahoma /t REG_MULTI_SZ /d "ipagp.ttf,IPAPGothic" /f >/dev/null
wineserver -w
bmp=$(mktemp --suffix=.bmp)
trap 'rm -f "$bmp"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
  "wine explorer /desktop=miravel,420x360 '$build/bin/miravel.exe' --screenshot 'Z:$bmp'; wineserver -w"
python3 "$(dirname "$0")/bmp_to_png.py" "$bmp" "$out"
