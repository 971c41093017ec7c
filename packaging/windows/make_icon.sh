#!/usr/bin/env bash
# Makes the programs' Windows icon from the scalable one: the SVG drawn at each size a Windows
# icon holds (rsvg-convert), gathered into one .ico (icotool).
#   make_icon.sh ICON.svg OUT.ico
set -euo pipefail
svg=$1
ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$size" -h "$size" -o "$work/icon_$size.png" "$svg"
  pngs+=("$work/icon_$size.png")
done
# The largest size is kept as PNG inside the icon, as Windows does it.
icotool -c -o "$ico.tmp" "${pngs[@]:0:7}" -r "${pngs[7]}"
mv "$ico.tmp" "$ico"
