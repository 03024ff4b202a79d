#!/bin/sh
# Draws the 512 × 512 logo from scripts/logo.svg and puts the same bytes where the
# page icon and the application's logo import take them from.
# Needs ImageMagick's convert with its SVG delegate (rsvg-convert, Debian package librsvg2-bin).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
web="$here/../web"
out=$(mktemp --suffix=.png)
trap 'rm -f "$out"' EXIT
convert -background none -density 72 "$here/logo.svg" -resize 512x512 -depth 8 -define png:color-type=6 -strip "PNG32:$out"
cp "$out" "$web/public/favicon.png"
cp "$out" "$web/src/shell/logo.png"
chmod 644 "$web/public/favicon.png" "$web/src/shell/logo.png"
echo "logo: $(identify -format '%wx%h %[channels] %z-bit' "$web/public/favicon.png")"
