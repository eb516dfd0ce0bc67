#!/usr/bin/env bash
# Renders korvelant.svg into the icon theme's sizes, hicolor/NxN/apps/korvelant.png. The PNGs are
# kept in the tree so a build needs no renderer; run this again after changing the drawing (needs
# ImageMagick with its SVG coder: Debian packages imagemagick and librsvg2-common).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
convert=/usr/bin/convert-im6.q16
[ -x "$convert" ] || convert=convert
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  "$convert" -background none -density 300 korvelant.svg -resize "${size}x${size}" \
    -define png:exclude-chunks=date,time -strip "PNG32:hicolor/${size}x${size}/apps/korvelant.png"
done
