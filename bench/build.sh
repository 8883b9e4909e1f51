#!/usr/bin/env bash
# Builds the benchmark twice, against this tree's cycle and against the sequential cycle
# (the product sources of commit $BASELINE), into build/bench/overlapped and
# build/bench/sequential. bench/run.sh runs both; the CTest test bench_build runs this alone,
# so that a change to the product or the fixtures that breaks the benchmark fails the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# The sequential cycle with the reply parser and the status-file lock it builds on, the last
# commit before the cycle's network exchanges overlapped.
baseline=${BASELINE:-07ad253}
out=build/bench
rm -rf "$out/baseline-src"
mkdir -p "$out/baseline-src"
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
