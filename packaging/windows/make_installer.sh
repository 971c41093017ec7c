#!/usr/bin/env bash
# Runs NSIS on the installer script with the build's files.
#   make_installer.sh MAKENSIS SCRIPT VERSION BIN_DIR ICON OUT
set -euo pipefail
makensis=$1 script=$2 version=$3 bin=$4 icon=$5 out=$6
[ -x "$makensis" ] || { echo "make_installer: NSIS (makensis) is missing: make setup" >&2; exit 1; }
# Windows' uninstall list shows the installed size in KB.
size_kb=$(du -skL "$bin/miravel.exe" "$bin/miravel-cli.exe" "$bin/db/mv_data.db" |
          awk '{ s += $1 } END { print s }')
"$makensis" -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DBIN_DIR="$bin" -DICON_FILE="$icon" \
  -DOUT_FILE="$out" -DSIZE_KB="$size_kb" "$script"
