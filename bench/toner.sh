#!/usr/bin/env bash
# Measures what the toner history costs (bench/TonerCost.cpp): the history file's bytes per
# printer after a simulated year, and the query cycle's time and writes with and without the
# histories. Writes the "Toner history" section of bench/RESULTS.md, which stands before the
# soak's; bench/run.sh keeps both.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/build.sh
fi
cmake --build build --target toner_cost -j "$(nproc)" >/dev/null
source scripts/wine-env.sh
mkdir -p build/bench/results
timeout 900 wine build/tests/toner_cost.exe >build/bench/results/toner.md
python3 bench/place-section.py build/bench/results/toner.md "Toner history"
cat build/bench/results/toner.md
