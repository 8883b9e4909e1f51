#!/usr/bin/env bash
# Cross-builds the Windows programs into dist/ (and the test programs into build/tests/).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
