#!/usr/bin/env bash
# The soak run: the real monitor for many thousand query cycles of 32 changing network
# printers (bench/Soak.cpp), in a fresh Wine prefix of its own (build/soak-wineprefix), and
# its resources at the start, every thousand cycles and at the end, written into
# bench/RESULTS.md as its "Soak" section. It binds the SNMP port of ::1.
#
#   bash bench/soak.sh            5000 cycles
#   bash bench/soak.sh 20000      another number of cycles
#   bash bench/soak.sh 600 100    600 cycles, a reading every 100
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-5000}
report_every=${2:-1000}
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/build.sh
fi
cmake --build build --target soak_bench -j "$(nproc)" >/dev/null
export WINEPREFIX="$PWD/build/soak-wineprefix"
rm -rf "$WINEPREFIX"
source scripts/wine-env.sh
mkdir -p build/bench/results
wine build/tests/soak_bench.exe --cycles "$cycles" --report-every "$report_every" >build/bench/results/soak.md
# The section, always the last of the file, replaces the one of an earlier soak; bench/run.sh
# keeps it when it writes the file anew.
sed -i '/^## Soak/,$d' bench/RESULTS.md
{ echo; cat build/bench/results/soak.md; } >>bench/RESULTS.md
cat build/bench/results/soak.md
