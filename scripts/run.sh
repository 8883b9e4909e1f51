#!/usr/bin/env bash
# Installs what is missing, builds dist/, and runs the monitor under Wine on a virtual display
# with a demonstration set-up: in its own Wine prefix (build/run-wineprefix, so that its queues
# stay out of the tests' prefix) it adds a queue of a supported driver and one of an
# unsupported driver (which the monitor leaves out), lets the monitor run a few query cycles,
# prints the status file, saves pictures of the shown monitor window and of the tray icon's
# menu in build/screenshots/, and ends the monitor with WM_EXIT_MONITOR, as another program
# would.
#
#   bash scripts/run.sh            the demonstration, then the monitor ends
#   bash scripts/run.sh --stay     the monitor keeps running until Ctrl+C
#   bash scripts/run.sh -GS1941    further arguments go to the monitor
set -euo pipefail
cd "$(dirname "$0")/.."

stay=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--stay" ]; then stay=1; else args+=("$arg"); fi
done
cycles=3

bash scripts/install-packages.sh
bash scripts/build.sh
export WINEPREFIX="$PWD/build/run-wineprefix"
source scripts/wine-env.sh
echo "dist/ holds:"
ls -1 dist

demo="wine build/tests/vq7100demo.exe"
$demo setup
wine dist/vq7100sm.exe "${args[@]}" </dev/null &
monitor_pid=$!
if ! $demo wait 30000; then
  echo "the monitor window did not appear" >&2
  exit 1
fi
echo "monitor running; waiting ${cycles} query cycles of 2 s"
sleep $((cycles * 2 + 1))

status_file="$(find "$WINEPREFIX/drive_c/users" -path '*Velmar/vq7100/vq7100sm.dat' 2>/dev/null | head -1)"
if [ -n "$status_file" ]; then
  echo "status file ${status_file#"$WINEPREFIX"/}:"
  iconv -f UTF-16 -t UTF-8 "$status_file" | tr -d '\r'
else
  echo "no status file yet"
fi

shots="$PWD/build/screenshots"
mkdir -p "$shots"
$demo show
sleep 2
import -window root "$shots/run-monitor.png"
$demo menu
sleep 2
import -window root "$shots/run-traymenu.png"
$demo close-menu || true
echo "pictures: build/screenshots/run-monitor.png, build/screenshots/run-traymenu.png"

if [ "$stay" = 1 ]; then
  echo "the monitor keeps running on display ${DISPLAY}; Ctrl+C ends it"
  # Ctrl+C reaches the whole process group; the polite exit request may find the display gone.
  trap '$demo exit >/dev/null 2>&1 || true' INT TERM
  wait "$monitor_pid" || true
  wait "$monitor_pid" 2>/dev/null || true
else
  $demo exit
  wait "$monitor_pid" || true
fi
echo "vq7100sm.exe has ended"
