#!/usr/bin/env bash
# Makes the sample photos a fresh data folder shows: a dozen JPEGs of a five-day trip through
# France in July 2026, drawn as simple scenes, with the EXIF data a camera would write (shooting
# dates, make and model, a thumbnail). One carries GPS tags (the Eiffel Tower), one is stored
# sideways with Orientation 6 the way phones do, one is a small 640x480 snapshot.
#
# Usage: make-samples.sh OUTPUT_DIR
# Quiet on success; re-running rewrites the same bytes. Needs vips (libvips-tools) and exiftool
# (libimage-exiftool-perl), which scripts/install-deps.sh installs.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 OUTPUT_DIR" >&2
  exit 2
fi
for tool in vips exiftool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-samples: '$tool' is not installed (run scripts/install-deps.sh)" >&2
    exit 1
  fi
done

out="$1"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-samples.XXXXXX")"
trap 'rm -rf "$work"' EXIT
trap 'echo "make-samples: failed at line $LINENO" >&2' ERR

# Shared SVG pieces. Scenes are drawn in a 400x300 (landscape) or 300x400 (portrait) space and
# rendered at the photo's pixel size.
svg_open() {  # width height viewbox-width viewbox-height
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n' \
    "$1" "$2" "$3" "$4"
}
sky() {  # id top-colour bottom-colour
  printf '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>\n' \
    "$1" "$2" "$3"
}
glow() {  # id colour
  printf '<radialGradient id="%s"><stop offset="0.35" stop-color="%s"/><stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>\n' \
    "$1" "$2" "$2"
}
cloud() {  # x y scale
  printf '<g transform="translate(%s %s) scale(%s)" fill="#ffffff" fill-opacity="0.85"><ellipse cx="0" cy="0" rx="34" ry="12"/><ellipse cx="-14" cy="-8" rx="16" ry="12"/><ellipse cx="10" cy="-11" rx="18" ry="14"/></g>\n' \
    "$1" "$2" "$3"
}
# A soft darkening towards the corners, as a lens gives.
vignette() {  # width height
  printf '<radialGradient id="vig" cx="0.5" cy="0.5" r="0.75"><stop offset="0.6" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.35"/></radialGradient><rect width="%s" height="%s" fill="url(#vig)"/>\n' \
    "$1" "$2"
}

scene_eiffel() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#1d2b64' '#f8a26b'; glow sun '#ffe1a8'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
<circle cx="90" cy="215" r="45" fill="url(#sun)"/>
<path d="M0 300 V250 H25 V232 H60 V244 H92 V226 H130 V248 H160 V238 H240 V230 H275 V246 H310 V228 H350 V240 H400 V300Z" fill="#2b2233"/>
<g fill="#1a1420">
<path d="M166 272 Q182 205 193 115 L196 52 L200 28 L204 52 L207 115 Q218 205 234 272 L220 272 Q200 228 180 272Z"/>
<rect x="176" y="186" width="48" height="7"/><rect x="188" y="128" width="24" height="5"/>
<rect x="199" y="18" width="2" height="12"/>
</g>
<rect y="272" width="400" height="28" fill="#161018"/>
SVG
  vignette 400 300
  echo '</svg>'
}

scene_street() {
  svg_open "$1" "$2" 300 400
  echo '<defs>'; sky s '#6fa8dc' '#dbeeff'
  cat <<'SVG'
<pattern id="win" width="30" height="40" patternUnits="userSpaceOnUse"><rect x="8" y="8" width="14" height="22" fill="#4a5a6a"/><rect x="6" y="30" width="18" height="3" fill="#2b2b2b"/></pattern>
</defs>
<rect width="300" height="400" fill="url(#s)"/>
<rect x="0" y="90" width="140" height="260" fill="#e8dcc0"/><rect x="0" y="90" width="140" height="260" fill="url(#win)"/>
<polygon points="0,90 140,90 128,62 12,62" fill="#5d6b78"/>
<rect x="160" y="120" width="140" height="230" fill="#efe4cc"/><rect x="160" y="120" width="140" height="230" fill="url(#win)"/>
<polygon points="160,120 300,120 290,94 170,94" fill="#56636f"/>
<path d="M8 300 H132 L124 318 H16Z" fill="#b22222"/><path d="M168 300 H292 L284 318 H176Z" fill="#1f5f3f"/>
<rect x="0" y="318" width="300" height="32" fill="#d9ccb0"/>
<polygon points="0,350 300,350 300,400 0,400" fill="#7d7d80"/>
<polygon points="120,400 180,400 156,350 144,350" fill="#9a9a9e"/>
<circle cx="150" cy="352" r="6" fill="#d4a017"/>
SVG
  vignette 300 400
  echo '</svg>'
}

scene_countryside() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#3b82d6' '#cfe8ff'; glow sun '#fff4b0'
  cat <<'SVG'
<pattern id="rows" width="12" height="8" patternUnits="userSpaceOnUse"><circle cx="6" cy="4" r="3.2" fill="#f2c200"/><circle cx="6" cy="4" r="1.2" fill="#6b3e00"/></pattern>
</defs>
<rect width="400" height="300" fill="url(#s)"/>
<circle cx="320" cy="60" r="50" fill="url(#sun)"/>
SVG
  cloud 90 55 1.2; cloud 200 85 0.8
  cat <<'SVG'
<path d="M0 170 Q80 140 170 165 T400 155 V300 H0Z" fill="#5e9e3a"/>
<path d="M0 200 Q120 175 250 195 T400 190 V300 H0Z" fill="#4f8a2f"/>
<path d="M0 215 Q200 200 400 212 V300 H0Z" fill="#3e7a22"/>
<path d="M0 215 Q200 200 400 212 V300 H0Z" fill="url(#rows)"/>
<rect x="290" y="168" width="44" height="26" fill="#f4ead2"/><polygon points="286,170 312,150 338,170" fill="#b5432a"/>
<rect x="306" y="178" width="10" height="16" fill="#6b4b2b"/>
SVG
  vignette 400 300
  echo '</svg>'
}

scene_lavender() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#8fb8e8' '#f3e6f7'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
<path d="M0 140 Q200 120 400 140 V160 H0Z" fill="#7a9a5a"/>
<rect y="150" width="400" height="150" fill="#6d8f4a"/>
<g fill="#8a5cc2">
<polygon points="196,150 204,150 60,300 0,300 0,290"/><polygon points="196,150 204,150 160,300 100,300"/>
<polygon points="196,150 204,150 250,300 190,300"/><polygon points="196,150 204,150 340,300 280,300"/>
<polygon points="196,150 204,150 400,290 400,300 370,300"/>
</g>
<circle cx="330" cy="138" r="12" fill="#3f6b2a"/><rect x="328" y="138" width="4" height="14" fill="#4a3520"/>
SVG
  echo '</svg>'
}

scene_beach() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#1e73be' '#bfe6ff'; sky sea '#1b6fa8' '#48b3c9'; glow sun '#fff6b0'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
<circle cx="330" cy="55" r="55" fill="url(#sun)"/>
SVG
  cloud 120 60 1.0
  cat <<'SVG'
<rect y="150" width="400" height="70" fill="url(#sea)"/>
<path d="M0 212 Q100 204 200 214 T400 210 V300 H0Z" fill="#f0d9a0"/>
<path d="M0 212 Q100 204 200 214 T400 210" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.8"/>
<rect x="128" y="180" width="3" height="80" fill="#5a4632"/>
<path d="M80 190 Q130 150 180 190Z" fill="#d8312f"/><path d="M105 190 Q130 158 130 190Z M130 190 Q130 158 155 190Z" fill="#ffffff"/>
<rect x="170" y="250" width="70" height="22" rx="3" fill="#2a9d8f" transform="rotate(-8 205 261)"/>
<circle cx="290" cy="262" r="9" fill="#f4a261"/><circle cx="290" cy="262" r="9" fill="none" stroke="#e76f51" stroke-width="3"/>
SVG
  vignette 400 300
  echo '</svg>'
}

scene_sailboat() {
  svg_open "$1" "$2" 300 400
  echo '<defs>'; sky s '#2f7fd1' '#d6efff'; sky sea '#1f6fa0' '#0d3c66'; echo '</defs>'
  cat <<'SVG'
<rect width="300" height="400" fill="url(#s)"/>
SVG
  cloud 70 70 1.0; cloud 230 110 0.7
  cat <<'SVG'
<rect y="250" width="300" height="150" fill="url(#sea)"/>
<polygon points="150,90 150,255 70,255" fill="#ffffff"/><polygon points="156,110 156,255 220,255" fill="#f2f2f2"/>
<rect x="149" y="88" width="4" height="170" fill="#6b4b2b"/>
<path d="M60 258 H235 L215 285 H85Z" fill="#b23a2e"/>
<g stroke="#ffffff" stroke-opacity="0.5" stroke-width="2"><line x1="40" y1="300" x2="90" y2="300"/><line x1="180" y1="320" x2="250" y2="320"/><line x1="20" y1="350" x2="110" y2="350"/></g>
SVG
  vignette 300 400
  echo '</svg>'
}

scene_sunset() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#3a1c5c' '#ff8c42'; sky sea '#6b2f4f' '#1c1030'; glow sun '#ffd27a'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
<circle cx="200" cy="170" r="80" fill="url(#sun)"/>
<circle cx="200" cy="170" r="32" fill="#ffcf5a"/>
<rect y="170" width="400" height="130" fill="url(#sea)"/>
<g fill="#ffcf5a" fill-opacity="0.7"><rect x="178" y="178" width="44" height="3"/><rect x="184" y="190" width="32" height="3"/><rect x="190" y="204" width="20" height="3"/><rect x="194" y="220" width="12" height="2"/></g>
<path d="M300 300 Q330 240 400 230 V300Z" fill="#120a1c"/>
SVG
  echo '</svg>'
}

scene_lighthouse() {
  svg_open "$1" "$2" 300 400
  echo '<defs>'; sky s '#4a90d9' '#e0f2ff'; sky sea '#2b7bb9' '#174d7a'; echo '</defs>'
  cat <<'SVG'
<rect width="300" height="400" fill="url(#s)"/>
SVG
  cloud 220 60 1.1
  cat <<'SVG'
<rect y="270" width="300" height="130" fill="url(#sea)"/>
<path d="M60 300 Q80 250 130 262 Q190 240 230 290 L260 400 H30Z" fill="#5b5046"/>
<polygon points="128,262 172,262 164,90 136,90" fill="#ffffff"/>
<g fill="#c62828"><polygon points="131,215 169,215 167,180 133,180"/><polygon points="135,145 165,145 164,118 136,118"/></g>
<rect x="132" y="70" width="36" height="20" fill="#f6d55c"/><polygon points="128,70 172,70 150,50" fill="#37474f"/>
<rect x="126" y="88" width="48" height="4" fill="#37474f"/>
SVG
  vignette 300 400
  echo '</svg>'
}

scene_palm() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#0f7fc0' '#a8e0ff'; sky sea '#12a4b4' '#0b6d8c'; glow sun '#fffbd0'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
<circle cx="70" cy="60" r="50" fill="url(#sun)"/>
<rect y="160" width="400" height="60" fill="url(#sea)"/>
<path d="M0 215 Q200 195 400 220 V300 H0Z" fill="#f3e0ae"/>
<path d="M285 285 Q300 200 262 100" fill="none" stroke="#7a5230" stroke-width="10" stroke-linecap="round"/>
<g fill="#2e8b3e">
<path d="M262 100 Q220 80 180 110 Q222 96 262 104Z"/><path d="M262 100 Q300 70 345 92 Q300 88 264 106Z"/>
<path d="M262 100 Q240 55 205 50 Q245 68 260 104Z"/><path d="M262 100 Q285 50 320 45 Q290 70 266 104Z"/>
<path d="M262 100 Q250 140 230 160 Q262 130 266 104Z"/><path d="M262 100 Q300 125 318 150 Q290 118 262 106Z"/>
</g>
<circle cx="258" cy="108" r="5" fill="#6b4a1e"/><circle cx="268" cy="110" r="5" fill="#6b4a1e"/>
SVG
  vignette 400 300
  echo '</svg>'
}

scene_mountains() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#2563b8' '#dbeeff'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
SVG
  cloud 300 50 1.3; cloud 90 80 0.9
  cat <<'SVG'
<polygon points="0,220 90,90 170,200 250,70 340,180 400,120 400,300 0,300" fill="#6b7a8f"/>
<polygon points="90,90 72,116 84,112 96,122 108,112" fill="#ffffff"/>
<polygon points="250,70 226,104 242,98 254,110 268,96" fill="#ffffff"/>
<polygon points="400,120 384,140 396,138 400,142" fill="#ffffff"/>
<polygon points="0,250 120,180 230,240 330,190 400,230 400,300 0,300" fill="#4f6b45"/>
<path d="M0 270 Q200 250 400 275 V300 H0Z" fill="#6f9a4a"/>
<g fill="#2f4f2f"><polygon points="60,270 70,240 80,270"/><polygon points="80,272 92,236 104,272"/><polygon points="330,276 340,246 350,276"/></g>
SVG
  vignette 400 300
  echo '</svg>'
}

scene_lake() {
  svg_open "$1" "$2" 300 400
  echo '<defs>'; sky s '#3577c9' '#e3f1ff'; sky lake '#9cc7e8' '#2d5f8a'
  cat <<'SVG'
<g id="peaks"><polygon points="0,200 70,80 130,170 190,60 260,150 300,110 300,200" fill="#708196"/>
<polygon points="70,80 56,102 68,98 78,106" fill="#ffffff"/><polygon points="190,60 172,88 186,82 198,92 208,82" fill="#ffffff"/>
<polygon points="0,200 80,160 160,195 240,165 300,190 300,200" fill="#3f5f3a"/></g>
</defs>
<rect width="300" height="200" fill="url(#s)"/>
<rect y="200" width="300" height="200" fill="url(#lake)"/>
<use href="#peaks"/>
<use href="#peaks" transform="matrix(1 0 0 -1 0 400)" opacity="0.45"/>
<g stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.5"><line x1="30" y1="240" x2="110" y2="240"/><line x1="150" y1="262" x2="260" y2="262"/><line x1="60" y1="300" x2="200" y2="300"/></g>
<path d="M0 360 Q150 340 300 365 V400 H0Z" fill="#4d3b2a"/>
SVG
  vignette 300 400
  echo '</svg>'
}

scene_night() {
  svg_open "$1" "$2" 400 300
  echo '<defs>'; sky s '#050a1e' '#1e3560'; glow moonglow '#dfe8ff'; echo '</defs>'
  cat <<'SVG'
<rect width="400" height="300" fill="url(#s)"/>
<g fill="#ffffff"><circle cx="40" cy="30" r="1.2"/><circle cx="95" cy="70" r="0.9"/><circle cx="150" cy="25" r="1.4"/><circle cx="210" cy="90" r="1"/><circle cx="250" cy="40" r="1.1"/><circle cx="370" cy="100" r="1.3"/><circle cx="60" cy="120" r="1"/><circle cx="180" cy="140" r="0.8"/><circle cx="340" cy="150" r="1"/><circle cx="120" cy="170" r="0.9"/><circle cx="20" cy="190" r="1.1"/><circle cx="280" cy="120" r="0.8"/></g>
<circle cx="310" cy="60" r="60" fill="url(#moonglow)" opacity="0.5"/>
<circle cx="310" cy="60" r="22" fill="#f4f1e0"/>
<g fill="#d8d3bd"><circle cx="302" cy="54" r="4"/><circle cx="318" cy="66" r="3"/><circle cx="312" cy="50" r="2"/></g>
<polygon points="0,240 80,170 140,215 210,150 300,230 360,190 400,215 400,300 0,300" fill="#0b1224"/>
<polygon points="150,290 175,250 200,290" fill="#e07b39"/><polygon points="170,290 175,268 180,290" fill="#ffd27a"/>
SVG
  echo '</svg>'
}

# name|scene|width|height|shooting date|make|model|orientation|gps
photos=(
  "IMG_0001.jpg|eiffel|1600|1200|2026:07:12 21:43:10|Canon|Canon EOS 90D|1|paris"
  "IMG_0002.jpg|street|1200|1600|2026:07:12 15:07:52|Canon|Canon EOS 90D|1|"
  "IMG_0003.jpg|countryside|1600|1200|2026:07:13 11:26:04|Canon|Canon EOS 90D|1|"
  "IMG_0004.jpg|lavender|640|480|2026:07:13 16:48:31|SONY|DSC-W55|1|"
  "IMG_0005.jpg|beach|1600|1200|2026:07:14 10:15:40|Canon|Canon EOS 90D|1|"
  "IMG_0006.jpg|sailboat|1200|1600|2026:07:14 12:02:18|Canon|Canon EOS 90D|1|"
  "IMG_0007.jpg|sunset|1600|1200|2026:07:14 21:31:56|Canon|Canon EOS 90D|1|"
  "IMG_0008.jpg|lighthouse|1200|1600|2026:07:15 09:44:12|Apple|iPhone 13|6|"
  "IMG_0009.jpg|palm|1600|1200|2026:07:15 14:20:37|Canon|Canon EOS 90D|1|"
  "IMG_0010.jpg|mountains|1600|1200|2026:07:16 10:58:45|Canon|Canon EOS 90D|1|"
  "IMG_0011.jpg|lake|1200|1600|2026:07:16 13:36:09|Canon|Canon EOS 90D|1|"
  "IMG_0012.jpg|night|1600|1200|2026:07:16 23:12:27|Canon|Canon EOS 90D|1|"
)

args="$work/exif.args"
: >"$args"
for entry in "${photos[@]}"; do
  IFS='|' read -r name scene width height date make model orientation gps <<<"$entry"
  "scene_$scene" "$width" "$height" >"$work/$scene.svg"
  upright="$work/$scene.v"
  vips copy "$work/$scene.svg" "$upright"
  stored="$work/$name"
  if [ "$orientation" = 6 ]; then
    # Orientation 6 means "turn 90 degrees clockwise to view": store the pixels turned the other
    # way, as a phone held upright does.
    vips rot "$upright" "$work/$scene.rot.v" d270
    upright="$work/$scene.rot.v"
  fi
  vips flatten "$upright" "$stored[Q=88,strip,optimize_coding]"
  vips thumbnail "$stored" "$work/$scene.thumb.jpg[Q=75,strip]" 160 --size down

  {
    [ -s "$args" ] && echo "-execute"
    echo "-DateTimeOriginal=$date"
    echo "-CreateDate=$date"
    echo "-ModifyDate=$date"
    echo "-Make=$make"
    echo "-Model=$model"
    echo "-Orientation#=$orientation"
    echo "-ExifImageWidth=$(vipsheader -f width "$stored")"
    echo "-ExifImageHeight=$(vipsheader -f height "$stored")"
    echo "-ColorSpace=sRGB"
    echo "-ThumbnailImage<=$work/$scene.thumb.jpg"
    if [ "$gps" = paris ]; then
      echo "-GPSVersionID=2 3 0 0"
      echo "-GPSLatitude=48.8584"
      echo "-GPSLatitudeRef=N"
      echo "-GPSLongitude=2.2945"
      echo "-GPSLongitudeRef=E"
      echo "-GPSAltitude=35"
      echo "-GPSAltitudeRef=0"
    fi
    # The file date matches the shooting date, as a camera card leaves it.
    echo "-FileModifyDate=$date"
    echo "$stored"
  } >>"$args"
done

# One exiftool run for all photos: its start-up dominates the time otherwise.
exiftool -@ "$args" -common_args -q -q -overwrite_original >/dev/null

# Replace the photos of the set one by one; a half-made set never lands in the folder.
for entry in "${photos[@]}"; do
  name="${entry%%|*}"
  mv -f "$work/$name" "$out/$name"
done
