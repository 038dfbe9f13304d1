#!/usr/bin/env bash
# Runs every benchmark against the build folder given as $1 and prints ratios.
#   BENCH_PHOTOS       photos of the 24 MP set (default 24)
#   BENCH_SLOW_PHOTOS  of them given to ImageMagick's full decode, the slowest tool (default 8)
set -euo pipefail
build="${1:-build}"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
status=0
started=$SECONDS

# Other work on the machine slows every contender, but not evenly: read the figures with it.
echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo
echo "== imaging: decode with shrink-on-load, resample, encode"
"$build/bin/imaging_bench" "${IMAGING_BENCH_PHOTOS:-8}" || status=1

echo
echo "== the photo set"
"$build/bin/make_bench_photos" "$work/photos" "${BENCH_PHOTOS:-24}"

echo
echo "== labeling run"
LABELING_BENCH_SLOW_PHOTOS="${BENCH_SLOW_PHOTOS:-8}" \
  "$build/bin/labeling_bench" "$work/photos" || status=1

echo
echo "== tools run"
TOOLS_BENCH_SLOW_PHOTOS="${BENCH_SLOW_PHOTOS:-8}" \
  "$build/bin/tools_bench" "$work/photos" || status=1

echo
echo "== explorer: opening a folder of ${BENCH_LARGE_PHOTOS:-5000} photos (links to the photo set)"
mkdir "$work/large"
set -- "$work"/photos/photo*.jpg
n=0
while [ "$n" -lt "${BENCH_LARGE_PHOTOS:-5000}" ]; do
  for p in "$@"; do
    [ "$n" -lt "${BENCH_LARGE_PHOTOS:-5000}" ] || break
    ln "$p" "$(printf '%s/large/IMG_%05d.jpg' "$work" "$n")"
    n=$((n + 1))
  done
done
large=$(VELMORA_EXPLORER_LOAD_DIR="$work/large" XDG_CACHE_HOME="$work/cache" \
  "$build/bin/explorer_ui_tests" --gtest_filter='*ReportsTheLongestStallOfALargeLoad' 2>&1 |
  grep -E 'photos: listed|held up' || true)
echo "$large"
stall=$(echo "$large" | sed -n 's/.*longest stall \([0-9]*\) ms.*/\1/p')
if [ -n "$stall" ] && [ "$stall" -le 50 ]; then
  echo "Target: the window never held up longer than 50 ms: $stall ms  met"
else
  echo "Target: the window never held up longer than 50 ms: ${stall:-?} ms  NOT met"
  status=1
fi

echo
echo "== fun frame: re-composite and blend modes"
"$build/bin/funframe_bench" "$work/funframe" || status=1

echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $((SECONDS - started)) s in all"
exit $status
