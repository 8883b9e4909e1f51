#!/usr/bin/env bash
# Installs what is missing, builds dist/, and runs the monitor under Wine on a virtual display
# through its main job, in its own Wine prefix (build/run-wineprefix, so that its queues stay
# out of the tests' prefix): a demonstration network queue on the loopback port monitor,
# whose printer (vq7100demo.exe printer, at 127.0.0.1:161) goes from ready to printing this
# computer's job to a paper jam and back to ready. The list follows each stage, the tray icon
# turns to its error picture at the jam, and the status window opens by itself; a picture of
# each stage is saved in build/screenshots/. A queue of an unsupported driver is there too,
# and the monitor leaves it out. At the end it prints the status file, saves a picture of the
# tray icon's menu and ends the monitor with WM_EXIT_MONITOR, as another program would.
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
# Bounds, not expectations: a stage shows within a cycle or two of 2 s, a cold Wine start
# takes longer.
wait_ms=30000

bash scripts/install-packages.sh
bash scripts/build.sh
export WINEPREFIX="$PWD/build/run-wineprefix"
source scripts/wine-env.sh
echo "dist/ holds:"
ls -1 dist

demo="wine build/tests/vq7100demo.exe"
$demo setup

# The printer takes its stages from a pipe that this script keeps open.
printer_input="$(mktemp -u "${TMPDIR:-/tmp}/vq7100-printer.XXXXXX")"
mkfifo "$printer_input"
$demo printer <"$printer_input" &
printer_pid=$!
exec 3>"$printer_input"
rm -f "$printer_input"
stop_printer() {
  exec 3>&- || true
  wait "$printer_pid" 2>/dev/null || true
}

wine dist/vq7100sm.exe "${args[@]}" </dev/null &
monitor_pid=$!
if ! $demo wait "$wait_ms"; then
  echo "the monitor window did not appear" >&2
  exit 1
fi
$demo show

shots="$PWD/build/screenshots"
mkdir -p "$shots"
pictures=()
# stage NAME PRINTER_STATE STATUS VALUECODE [dialog|no-dialog]: the printer changes, the
# status file follows (and a status window opens or closes), then the picture of the screen.
stage() {
  echo "$2" >&3
  if ! $demo wait-status "$3" "$4" "$wait_ms"; then
    echo "the monitor did not report the stage \"$1\" (status $3, value code $4)" >&2
    exit 1
  fi
  if [ "${5:-}" = dialog ] && ! $demo wait-dialog "$wait_ms"; then
    echo "the status window did not open by itself at the stage \"$1\"" >&2
    exit 1
  fi
  if [ "${5:-}" = no-dialog ] && ! $demo wait-no-dialog "$wait_ms"; then
    echo "the status window stayed open at the stage \"$1\"" >&2
    exit 1
  fi
  # The window handles the result after the worker wrote it: give the list a moment.
  sleep 1
  import -window root "$shots/run-$1.png"
  pictures+=("build/screenshots/run-$1.png")
  echo "stage $1: build/screenshots/run-$1.png"
}
stage 1-ready ready 128 128
stage 2-printing printing 128 134
# A paper jam during this computer's job: the tray icon turns to its error picture and the
# printer's status window opens by itself; back to ready, it closes.
stage 3-paper-jam jam 4 5 dialog
stage 4-ready-again ready 128 128 no-dialog

status_file="$(find "$WINEPREFIX/drive_c/users" -path '*Velmar/vq7100/vq7100sm.dat' 2>/dev/null | head -1)"
if [ -n "$status_file" ]; then
  echo "status file ${status_file#"$WINEPREFIX"/}:"
  iconv -f UTF-16 -t UTF-8 "$status_file" | tr -d '\r'
else
  echo "no status file yet"
fi

$demo menu
sleep 2
import -window root "$shots/run-traymenu.png"
pictures+=("build/screenshots/run-traymenu.png")
$demo close-menu || true
echo "pictures: ${pictures[*]}"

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
stop_printer
echo "vq7100sm.exe has ended"
