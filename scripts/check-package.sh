#!/usr/bin/env bash
# Builds the Debian package (make package) and tries it the way a user would:
#   1. what it holds: the programs, the data and languages under /usr/share/velmora, the menu
#      entry, the icons, a valid AppStream metainfo, manual pages naming every command and
#      option velmora-cli's own --help lists, a bash completion offering them, and Depends
#      found by dpkg-shlibdeps;
#   2. installs it with apt-get, lays out a data folder with the installed velmora-cli and labels
#      a sample photo with it;
#   3. purges it and checks that nothing it installed is left, while the user's data folder is.
# It installs and removes the package `velmora` on this machine (any earlier install of it is
# purged first): meant for CI machines and for trying a package before handing it out.
#
# Usage: scripts/check-package.sh        (BUILD=dir for another build folder than build/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-package: $*" >&2
  exit 1
}
step() { echo "check-package: $*"; }

# The words of a whole-word match: an option is not found inside a longer one.
has_word() {  # text word
  grep -qE -- "(^|[^a-z0-9-])$2([^a-z0-9-]|\$)" <<<"$1"
}

# --- 1. the package ---------------------------------------------------------------------------
step "make package"
if ! make package BUILD="$BUILD" >"$work/package.log" 2>&1; then
  tail -n 40 "$work/package.log" >&2
  fail "make package failed"
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
deb="$PWD/$BUILD/velmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package at $deb"
step "checking $deb"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/velmora usr/bin/velmora-cli; do
  [ -f "$root/$f" ] && [ -x "$root/$f" ] || fail "/$f is missing or not executable"
done
for f in usr/share/velmora/data/Settings/Data.txt usr/share/velmora/data/Settings/Velmora.ini \
  usr/share/velmora/data/Help/index.html usr/share/applications/velmora.desktop \
  usr/share/icons/hicolor/scalable/apps/velmora.svg \
  usr/share/metainfo/example.tarrow.velmora.metainfo.xml \
  usr/share/man/man1/velmora.1.gz usr/share/man/man1/velmora-cli.1.gz \
  usr/share/bash-completion/completions/velmora-cli usr/lib/velmora/libvelmora-vips.so; do
  [ -f "$root/$f" ] || fail "/$f is missing"
done
compgen -G "$root/usr/share/velmora/Languages/*.lan" >/dev/null || fail "no language files"
compgen -G "$root/usr/share/velmora/data/Samples/*.jpg" >/dev/null || fail "no sample photos"
for size in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  file -b "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
    fail "no ${size}x$size icon (${png#"$root"})"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6widgets6 libvips libexiv2 libturbojpeg libraw; do
  grep -q "$lib" <<<"$depends" || fail "Depends names no $lib: $depends"
done

# The metainfo on its own, and with the menu entry and icons it points at.
appstreamcli validate --no-net "$root/usr/share/metainfo/example.tarrow.velmora.metainfo.xml" \
  >"$work/appstream.log" 2>&1 && appstreamcli validate-tree --no-net "$root" \
  >>"$work/appstream.log" 2>&1 || {
  cat "$work/appstream.log" >&2
  fail "the metainfo does not validate"
}

# The manual pages: no roff warnings, and every command and option the program's own --help
# prints is in velmora-cli(1), each option under its command.
cli="$root/usr/bin/velmora-cli"
for page in velmora velmora-cli; do
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
man_source=$(zcat "$root/usr/share/man/man1/velmora-cli.1.gz" |
  sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g' -e 's/\\e/\\/g')
usage=$("$cli" --help)
commands=$(awk '/^commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }' <<<"$usage")
[ -n "$commands" ] || fail "velmora-cli --help lists no commands"
section=$(awk '/^\.SH / { on = ($2 == "OPTIONS") } on' <<<"$man_source")
for option in $(head -n 3 <<<"$usage" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  has_word "$section" "$option" || fail "velmora-cli.1 does not describe $option"
done
completion="$root/usr/share/bash-completion/completions/velmora-cli"
bash -n "$completion" || fail "the completion is not valid bash"
complete_words() {  # the words typed so far, the last being completed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velmora_cli
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
offered=$(complete_words velmora-cli '')
for command in $commands; do
  has_word "$offered" "$command" || fail "the completion does not offer $command"
  section=$(awk -v c="$command" '/^\.S[SH] / { on = ($1 == ".SS" && $2 == c) } on' <<<"$man_source")
  [ -n "$section" ] || fail "velmora-cli.1 has no section for $command"
  offered_options=$(complete_words velmora-cli "$command" -)
  options=$("$cli" "$command" --help | awk '/^options:/ { on = 1; next } on && /^  -/ { print $1 }')
  for option in $options; do
    has_word "$section" "$option" || fail "velmora-cli.1 does not describe $command $option"
    has_word "$offered_options" "$option" || fail "the completion does not offer $command $option"
  done
done
[ "$(complete_words velmora-cli label --orientation '' | tr '\n' ' ')" = "landscape portrait " ] ||
  fail "the completion does not offer the values of label --orientation"

# --- 2. installed ------------------------------------------------------------------------------
if dpkg-query -W -f='${Status}\n' velmora 2>/dev/null | grep -qv 'not-installed'; then
  step "purging the velmora installed before"
  "${sudo_cmd[@]}" apt-get purge -y -qq velmora >/dev/null
fi
step "apt-get install ${deb##*/}"
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt-get install failed"
}
# Every path the package owns, with whether it is a folder, for the check after removal.
dpkg-query -L velmora | grep -v '^/\.$' | while IFS= read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then echo "d $path"; else echo "f $path"; fi
done >"$work/owned"

[ "$(command -v velmora-cli)" = /usr/bin/velmora-cli ] || fail "velmora-cli is not /usr/bin/velmora-cli"
version_line=$(velmora-cli --version)
[[ $version_line == "velmora-cli "* ]] || fail "velmora-cli --version printed: $version_line"
step "$version_line"

user="$work/user"
data="$user/data"
velmora-cli --data-dir "$data" install-data >"$work/install-data.log" ||
  fail "install-data failed: $(cat "$work/install-data.log")"
for f in Settings/Data.txt Settings/Velmora.ini; do
  [ -f "$data/$f" ] || fail "install-data laid out no $f"
done
compgen -G "$data/Samples/*.jpg" >/dev/null || fail "install-data copied no sample photos"

scripts/make-samples.sh "$work/photos"
photo=$(find "$work/photos" -maxdepth 1 -name '*.jpg' | sort | head -n 1)
[ -n "$photo" ] || fail "make-samples.sh made no photo"
velmora-cli --quiet --data-dir "$data" label "$photo" -o "$user/framed" --frame 800x480 \
  --pre "Package check " || fail "the installed velmora-cli could not label $photo"
framed=$(find "$user/framed" -name '*.jpg')
[ "$(wc -l <<<"$framed")" -eq 1 ] && [ -n "$framed" ] || fail "labeling wrote: ${framed:-nothing}"
info=$(velmora-cli --data-dir "$data" info --json "$framed")
size=$(grep -oE '"(width|height)": [0-9]+' <<<"$info" | grep -oE '[0-9]+' | tr '\n' x)
[ "$size" = 800x480x ] || [ "$size" = 480x800x ] || fail "the labeled photo is ${size%x}, not 800x480"
date_of() { velmora-cli --data-dir "$data" info --json "$1" | grep '"date_time_original"'; }
[ "$(date_of "$photo")" = "$(date_of "$framed")" ] || fail "the labeled photo lost its shooting date"
step "labeled ${photo##*/} as ${framed##*/}, ${size%x}"
# A HEIF photo needs libvips, which the program loads from its module in /usr/lib/velmora.
vips copy "$photo" "$work/phone.heic[Q=40]"
velmora-cli --quiet --data-dir "$data" label "$work/phone.heic" -o "$user/framed-heif" \
  --frame 800x480 || fail "the installed velmora-cli could not label a HEIF photo"
compgen -G "$user/framed-heif/*.jpg" >/dev/null || fail "labeling the HEIF photo wrote nothing"
step "labeled a HEIF photo through the libvips module"

# --- 3. removed --------------------------------------------------------------------------------
step "apt-get purge velmora"
"${sudo_cmd[@]}" apt-get purge -y -qq velmora >"$work/purge.log" 2>&1 || {
  cat "$work/purge.log" >&2
  fail "apt-get purge failed"
}
if dpkg-query -W -f='${Status}\n' velmora 2>/dev/null | grep -qv 'not-installed'; then
  fail "dpkg still knows velmora: $(dpkg-query -W -f='${Status}' velmora)"
fi
left=()
while read -r kind path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A folder other packages own too (/usr/bin, the icon theme's) stays, and rightly.
  if [ "$kind" = d ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  left+=("$path")
done <"$work/owned"
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
[ ! -e /usr/share/velmora ] || fail "/usr/share/velmora is left behind"
[ -f "$data/Settings/Velmora.ini" ] && [ -f "$framed" ] || fail "the removal took the user's data"
step "passed: $(wc -l <"$work/owned") paths installed, none left after removal; the user's data kept"
