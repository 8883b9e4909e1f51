#!/usr/bin/env bash
# A fresh Wine prefix with a persistent wineserver of its own, for the end-to-end tests of the
# real monitor: no other test program's windows, mutex, queues or status file are in it.
# Everything is started detached from CTest's output pipe.
# Usage: fresh-prefix.sh start|stop PREFIX_DIR
set -euo pipefail
action="${1:?usage: fresh-prefix.sh start|stop PREFIX_DIR}"
export WINEPREFIX="${2:?usage: fresh-prefix.sh start|stop PREFIX_DIR}"
export WINEARCH=win64 WINEDEBUG=-all
case "$action" in
  start)
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k </dev/null >/dev/null 2>&1 || true
      rm -rf "$WINEPREFIX"
    fi
    mkdir -p "$WINEPREFIX"
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    WINEDLLOVERRIDES="mscoree=;mshtml=" timeout 300 wine wineboot --init </dev/null >/dev/null 2>&1
    echo "fresh Wine prefix ready in $WINEPREFIX"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    ;;
esac
