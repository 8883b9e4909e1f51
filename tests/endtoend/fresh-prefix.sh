#!/usr/bin/env bash
# A fresh Wine prefix with a persistent wineserver of its own, for the end-to-end tests of the
# real monitor and the installer: no other test program's windows, mutex, queues or status
# file are in it.
# Usage: fresh-prefix.sh start|stop PREFIX_DIR [win10]
# With win10 the prefix reports Windows 10, as every desk that runs the monitor today does:
# a program without a supported-OS list then reads version 6.2 (Wine's default, Windows 7,
# says 6.1), and the network exchange pauses 100 ms between its tries as it does there.
set -euo pipefail
usage="usage: fresh-prefix.sh start|stop PREFIX_DIR [win10]"
action="${1:?$usage}"
export WINEPREFIX="${2:?$usage}"
windows_version="${3:-}"
export WINEARCH=win64 WINEDEBUG=-all
case "$action" in
  start)
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k </dev/null >/dev/null 2>&1 || true
      rm -rf "$WINEPREFIX"
    fi
    source "$(dirname "$0")/../../scripts/wine-prefix.sh"
    prepare_wine_prefix
    if [ -n "$windows_version" ]; then
      set_windows_version "$windows_version"
      echo "the prefix reports $windows_version"
    fi
    echo "fresh Wine prefix ready in $WINEPREFIX"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
    ;;
esac
