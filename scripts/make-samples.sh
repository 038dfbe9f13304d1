#!/usr/bin/env bash
# Makes the sample photos that a fresh data folder shows. Placeholder until the real set lands.
set -euo pipefail
mkdir -p "$1"
