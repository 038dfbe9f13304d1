#!/usr/bin/env bash
# Runs every benchmark against the build folder given as $1 and prints ratios.
set -euo pipefail
echo "no benchmarks yet"
