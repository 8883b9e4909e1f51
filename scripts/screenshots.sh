#!/usr/bin/env bash
# Draws every window under Xvfb at 100, 150 and 200 % display scaling with the English and the
# Hebrew language module, each also under the black high-contrast scheme, and saves PNG files
# in build/screenshots/<scale>/ (scene-module.png, scene-module-hc.png).
# Each scale has a Wine prefix of its own whose LogPixels setting gives the DPI (96, 144,
# 192); the 100 % one is the tests' prefix. The scenes are the tests of tests/screenshots/;
# arguments are passed on, e.g. --gtest_filter='*About*'.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build --target screenshots_tests -j "$(nproc)" >/dev/null
out_root="$PWD/build/screenshots"
rm -rf "$out_root"

draw_at_scale() {
  local scale=$1 dpi=$2 out="$out_root/$1"
  shift 2
  mkdir -p "$out"
  (
    if [ "$dpi" != 96 ]; then
      export WINEPREFIX="$PWD/build/wineprefix-dpi$dpi"
    fi
    export VQ_SCREEN_SIZE=2800x1800
    source scripts/wine-env.sh
    # Read by each program when it starts: set before the scenes run.
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
      /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    theme_key='HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
    export VQ_SCREENSHOT_DIR="Z:${out//\//\\}"
    for module in vq7100smenus.dll vq7100smhe.dll; do
      VQ_SCREENSHOT_MODULE="$module" timeout 300 wine build/tests/screenshots_tests.exe --gtest_brief=1 "$@"
      # Under the black high-contrast scheme too (files ending in "-hc"). Windows draws the
      # common controls without visual styles then; Wine cannot switch the theme, and its
      # light visual style would keep the list header white, so it is off for these scenes.
      wine reg add "$theme_key" /v ThemeActive /t REG_SZ /d 0 /f >/dev/null 2>&1
      VQ_SCREENSHOT_HIGH_CONTRAST=1 VQ_SCREENSHOT_MODULE="$module" \
        timeout 300 wine build/tests/screenshots_tests.exe --gtest_brief=1 "$@"
      wine reg add "$theme_key" /v ThemeActive /t REG_SZ /d 1 /f >/dev/null 2>&1
    done
  )
  for bmp in "$out"/*.bmp; do
    convert "$bmp" "${bmp%.bmp}.png"
    rm -f "$bmp"
  done
}

draw_at_scale 100 96 "$@"
draw_at_scale 150 144 "$@"
draw_at_scale 200 192 "$@"
find "$out_root" -name '*.png' | sort
