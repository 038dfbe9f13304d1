#!/usr/bin/env bash
# Draws the placeholder pictures of the four fun frame libraries into data/Resources. Run it by
# hand after changing a drawing; the PNGs it writes are committed.
set -euo pipefail
command -v convert >/dev/null || { echo "make-resources: ImageMagick 'convert' is missing" >&2; exit 1; }
out="$(cd "$(dirname "$0")/.." && pwd)/Resources"
mkdir -p "$out/Frame" "$out/Mask" "$out/Artwork" "$out/Callout"
# -strip and a fixed date keep the files byte-identical from run to run.
png=(-strip -define png:exclude-chunks=date,time)

# Colour frame: a gilded border in four bands around a transparent window, 4:3 like most frames.
convert -size 800x600 xc:none \
  -fill '#6b3f12' -draw 'rectangle 0,0 799,599' \
  -fill '#c8952e' -draw 'rectangle 12,12 787,587' \
  -fill '#f1d27a' -draw 'rectangle 24,24 775,575' \
  -fill '#8a5a1c' -draw 'rectangle 40,40 759,559' \
  -fill none -stroke '#f1d27a' -strokewidth 2 -draw 'rectangle 18,18 781,581' \
  -stroke none -alpha set -region 712x512+44+44 -alpha transparent +region \
  "${png[@]}" PNG32:"$out/Frame/Gilded frame.png"

# Grayscale mask: white keeps the photo, black hides it; a soft oval vignette.
convert -size 400x300 xc:black -fill white -draw 'ellipse 200,150 165,118 0,360' \
  -blur 0x18 -colorspace Gray -depth 8 "${png[@]}" "$out/Mask/Soft oval.png"

# Artwork: a five-pointed star with an outline, on transparency.
convert -size 256x256 xc:none -fill '#ffd21f' -stroke '#d26a00' -strokewidth 8 \
  -draw 'polygon 128,14 155,96 242,96 172,147 198,230 128,180 58,230 84,147 14,96 101,96' \
  "${png[@]}" PNG32:"$out/Artwork/Star.png"

# Callout: a white speech bubble with a tail at the lower left. Both shapes are drawn outlined,
# then filled again without outline, so that only the outer edge of their union stays dark.
bubble=(-draw 'roundrectangle 12,12 307,167 40,40' -draw 'polygon 72,150 54,212 132,150')
convert -size 320x240 xc:none -fill white -stroke '#202020' -strokewidth 10 "${bubble[@]}" \
  -stroke none "${bubble[@]}" "${png[@]}" PNG32:"$out/Callout/Speech bubble.png"
