#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs: a private Wine prefix with a persistent
# wineserver (scripts/wine-prefix.sh) and an Xvfb display, both started with their output
# detached. Stopped on exit.
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"
export WINEARCH=win64 WINEDEBUG=-all

display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
# VQ_SCREEN_SIZE: a larger screen for windows drawn at 200 %.
Xvfb ":${display}" -screen 0 "${VQ_SCREEN_SIZE:-1280x1024}x24" -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":${display}"

source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
prepare_wine_prefix

stop_servers() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_servers EXIT
