#!/usr/bin/env bash
# Builds the benchmark against this tree's cycle into build/bench/overlapped. bench/run.sh runs
# it; the CTest test bench_build runs this alone, so that a change to the product or the
# fixtures that breaks the benchmark fails the tests.
# The sequential cycle whose figures RESULTS.md compares (the product sources of commit
# 07ad253) no longer builds against this tree's fixtures: the worker's results reach the
# window through a handover that the sequential cycle does not have. Its recorded figures stay
# as they were measured.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench/overlapped
cmake -S bench -B "$out" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DVQ_PRODUCT_DIR="$PWD" >/dev/null
cmake --build "$out" -j "$(nproc)" >/dev/null
