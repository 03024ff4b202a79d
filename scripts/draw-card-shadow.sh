#!/bin/sh
# Draws the content cards' shadow with the engine and keeps it as a nine-slice image
# (web/public/card-shadow.png), which cards.css lays around each card as a border
# image: painting that costs a fraction of painting the blurred box shadow itself, which the
# engine's rasteriser redoes for every change near a card. Prints the slices and outsets
# that cards.css must use. Needs the build's packages (libwebkit2gtk-4.1-dev) and a display
# (or xvfb-run).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../web/public/card-shadow.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
cc -O2 -Wno-deprecated-declarations -o "$work/card-shadow" "$here/card-shadow.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
# The card's corner radius and shadow (cards.css); drawn by the CPU rasteriser, as on screen.
set -- 12px '0 1px 2px #0000003d, 0 10px 26px #0000001f' "$out"
if [ -n "${DISPLAY:-}" ]; then
  WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 "$work/card-shadow" "$@"
else
  WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$work/card-shadow" "$@"
fi
chmod 644 "$out"
