#!/usr/bin/env bash
# A long run of the day-on-a-desk scenario of the real programs (tests/scenario/), in a fresh
# Wine prefix that reports Windows 10 (build/scenario-long-wineprefix), on a virtual display.
# It binds the SNMP port of 127.0.0.1 and ::1 for its printers.
#
#   bash scripts/scenario.sh --steps 2000 --seed 42
#   bash scripts/scenario.sh --steps 300 --seeds 7,8,9
#
# A failed run prints its seed and its steps; the same --seed and --steps replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/build.sh
fi
cmake --build build --target scenario_tests -j "$(nproc)" >/dev/null
export WINEPREFIX="$PWD/build/scenario-long-wineprefix"
rm -rf "$WINEPREFIX"
source scripts/wine-env.sh
set_windows_version win10
wine build/tests/scenario_tests.exe "$@"
