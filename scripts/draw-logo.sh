#!/bin/sh
# Draws the 512 × 512 logo from scripts/logo.svg and puts the same bytes where the
# page icon and the application's logo import take them from; then the icon theme's
# copies: the logo with its texts as outlines (scalable) and PNGs of every theme size,
# those of 32 px and less without the fine lettering, as small theme icons are drawn.
# Needs ImageMagick's convert with its SVG delegate and rsvg-convert (Debian packages
# imagemagick, librsvg2-bin) and fontTools (python3-fonttools).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
web="$here/../web"
icons="$here/../packaging/icons/hicolor"
out=$(mktemp --suffix=.png)
trap 'rm -f "$out" "$out.text.png" "$out.outline.png" "$out.small.svg"' EXIT
convert -background none -density 72 "$here/logo.svg" -resize 512x512 -depth 8 -define png:color-type=6 -strip "PNG32:$out"
cp "$out" "$web/public/favicon.png"
cp "$out" "$web/src/shell/logo.png"
chmod 644 "$web/public/favicon.png" "$web/src/shell/logo.png"
echo "logo: $(identify -format '%wx%h %[channels] %z-bit' "$web/public/favicon.png")"

scalable="$icons/scalable/apps/pl.kestavo.app.svg"
mkdir -p "$(dirname "$scalable")"
/usr/bin/python3 "$here/logo-paths.py" "$here/logo.svg" "$scalable"
# The outlines must draw what the texts drew (only edge pixels may differ).
rsvg-convert -w 512 -h 512 "$here/logo.svg" -o "$out.text.png"
rsvg-convert -w 512 -h 512 "$scalable" -o "$out.outline.png"
echo "outlines against texts: $(compare -metric PSNR "$out.text.png" "$out.outline.png" null: 2>&1) dB"
/usr/bin/python3 "$here/logo-paths.py" --no-lettering "$here/logo.svg" "$out.small.svg"
for size in 16 24 32 48 64 128 256 512; do
  png="$icons/${size}x${size}/apps/pl.kestavo.app.png"
  mkdir -p "$(dirname "$png")"
  drawing=$scalable
  if [ "$size" -le 32 ]; then drawing=$out.small.svg; fi
  rsvg-convert -w "$size" -h "$size" "$drawing" -o "$png"
  chmod 644 "$png"
done
chmod 644 "$scalable"
echo "icons: $(ls "$icons" | tr '\n' ' ')"
