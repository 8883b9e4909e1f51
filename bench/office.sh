#!/usr/bin/env bash
# Runs the office simulation (bench/OfficeSimulation.cpp): 500 desks sharing one printer
# through a workday, with the product's own poll schedule on a simulated clock. Built
# natively: the schedule is pure C++ without a platform header, the same source the worker
# compiles, so Wine would add nothing but time. Writes the "Office simulation" section of
# bench/RESULTS.md (before the soak's) and exits non-zero when a goal is not met.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench
mkdir -p "$out/results"
g++ -std=c++17 -O2 -Wall -Wextra -Werror -Isrc bench/OfficeSimulation.cpp \
    src/query/PollSchedule.cpp -o "$out/office_simulation"
status=0
timeout 600 "$out/office_simulation" >"$out/results/office.md" || status=$?
python3 bench/place-section.py build/bench/results/office.md "Office simulation"
cat "$out/results/office.md"
exit $status
