#!/usr/bin/env bash
# Runs every benchmark against the build folder given as $1 and prints ratios.
set -euo pipefail
build="${1:-build}"
echo "== imaging: decode with shrink-on-load, resample, encode"
"$build/bin/imaging_bench" "${IMAGING_BENCH_PHOTOS:-8}"
