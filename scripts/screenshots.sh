#!/usr/bin/env bash
# Draws every window under Xvfb with the English and the Hebrew language module and saves
# PNG files in build/screenshots/ (scene-module.png). The scenes are the tests of
# tests/screenshots/; arguments are passed on, e.g. --gtest_filter='*About*'.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build --target screenshots_tests -j "$(nproc)" >/dev/null
source scripts/wine-env.sh
out="$PWD/build/screenshots"
rm -rf "$out"
mkdir -p "$out"
export VQ_SCREENSHOT_DIR="Z:${out//\//\\}"
for module in vq7100smenus.dll vq7100smhe.dll; do
  VQ_SCREENSHOT_MODULE="$module" timeout 300 wine build/tests/screenshots_tests.exe --gtest_brief=1 "$@"
done
for bmp in "$out"/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png"
  rm -f "$bmp"
done
ls -1 "$out"
