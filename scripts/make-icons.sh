#!/usr/bin/env bash
# Renders the program's icon (resources/desktop/icons/zantor-player.svg) into
# the PNG sizes that are installed beside it. Run after changing the SVG and
# commit the PNGs. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/desktop/icons"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" zantor-player.svg -o "hicolor/${size}x${size}/zantor-player.png"
done
