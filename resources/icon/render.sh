#!/usr/bin/env bash
# Renders kelvorn.svg to the PNG sizes the programs carry and packs them into kelvorn.ico
# (256 stored as PNG, the others as bitmaps). Needs librsvg2-bin and icoutils.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 256; do
  rsvg-convert -w "$size" -h "$size" kelvorn.svg -o "kelvorn-$size.png"
done
icotool -c -o kelvorn.ico kelvorn-16.png kelvorn-24.png kelvorn-32.png kelvorn-48.png \
  --raw=kelvorn-256.png
