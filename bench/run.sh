#!/usr/bin/env bash
# Builds the benchmark (bench/build.sh) and runs it under Wine on the printer simulator over
# the loopback; prints its figures to compare with the overlapped column of bench/RESULTS.md
# (the sequential column was measured when that cycle still built, and is not measured again).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench
bash bench/build.sh
mkdir -p "$out/results"
source scripts/wine-env.sh
timeout 600 wine "$out/overlapped/bench.exe" | tee "$out/results/overlapped.txt"
