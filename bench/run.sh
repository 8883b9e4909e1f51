#!/usr/bin/env bash
# Builds the benchmark twice, against this tree's cycle and against the sequential cycle
# (the product sources of commit $BASELINE), runs both under Wine on the printer simulator
# over the loopback, prints the table and writes it to bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
# The sequential cycle with the reply parser and the status-file lock it builds on, the last
# commit before the cycle's network exchanges overlapped.
baseline=${BASELINE:-07ad253}
out=build/bench
rm -rf "$out/baseline-src"
mkdir -p "$out/baseline-src" "$out/results"
git archive "$baseline" src | tar -x -C "$out/baseline-src"
# The baseline keeps its headers in the folders of its day (app/, transport/): every header
# that this tree's fixtures and benchmark may include by its present path, and the baseline
# holds elsewhere, gets a forwarding header there.
for header in $(cd src && find . -name '*.h'); do
  header=${header#./}
  [ -e "$out/baseline-src/src/$header" ] && continue
  old=$(cd "$out/baseline-src/src" && find . -name "$(basename "$header")" | head -1)
  [ -n "$old" ] || continue
  mkdir -p "$out/baseline-src/src/$(dirname "$header")"
  printf '#pragma once\n#include "%s"\n' "${old#./}" >"$out/baseline-src/src/$header"
done
for form in sequential overlapped; do
  product=$PWD
  [ "$form" = sequential ] && product=$PWD/$out/baseline-src
  cmake -S bench -B "$out/$form" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVQ_PRODUCT_DIR="$product" >/dev/null
  cmake --build "$out/$form" -j "$(nproc)" >/dev/null
done
source scripts/wine-env.sh
for form in sequential overlapped; do
  timeout 600 wine "$out/$form/bench.exe" >"$out/results/$form.txt"
done
# The toner history's section (bench/toner.sh) and the soak's (bench/soak.sh), the file's last
# two, stay as they are.
soak_section=$(sed -n '/^## \(Toner history\|Soak\)/,$p' bench/RESULTS.md)
# FUZZ_SUMMARY: a file of fuzz/run.sh's "fuzz ..." lines to record beside the figures.
python3 bench/report.py "$out/results/sequential.txt" "$out/results/overlapped.txt" \
        "$baseline" "$(git rev-parse --short HEAD)" ${FUZZ_SUMMARY:+"$FUZZ_SUMMARY"} \
        >bench/RESULTS.md
if [ -n "$soak_section" ]; then
  printf '\n%s\n' "$soak_section" >>bench/RESULTS.md
fi
cat bench/RESULTS.md
