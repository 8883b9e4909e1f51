#!/usr/bin/env bash
# A fresh Wine prefix with a persistent wineserver of its own, for the end-to-end tests of the
# real monitor and the installer: no other test program's windows, mutex, queues or status
# file are in it.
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
    source "$(dirname "$0")/../../scripts/wine-prefix.sh"
    prepare_wine_prefix
    echo "fresh Wine prefix ready in $WINEPREFIX"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
    ;;
esac
