#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs: a private Wine prefix with a persistent
# wineserver and an Xvfb display, all started with their output detached (a server that
# inherits CTest's output pipe would keep CTest from ever ending). Stopped on exit.
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"
export WINEARCH=win64 WINEDEBUG=-all
mkdir -p "$WINEPREFIX"

display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":${display}"

wineserver -p </dev/null >/dev/null 2>&1 &
# No .NET or HTML engine is needed: skipping them keeps wineboot from offering downloads.
WINEDLLOVERRIDES="mscoree=;mshtml=" timeout 600 wine wineboot --init </dev/null >/dev/null 2>&1 || true
# Xvfb runs no window manager: a managed window that is hidden would wait 2 s each time for
# the manager to confirm, so the windowed tests ask for unmanaged windows.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true

stop_servers() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_servers EXIT
