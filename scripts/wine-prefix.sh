#!/usr/bin/env bash
# Sourced by the scripts that make a Wine prefix for our programs: prepare_wine_prefix makes
# the prefix $WINEPREFIX and leaves a persistent wineserver of its own running, detached from
# the caller's output (a server that inherits CTest's output pipe would keep CTest from ever
# ending). What wine prints goes to $WINEPREFIX.log beside the prefix.
#
# The persistent server is started first and waited for until it listens; only then does
# wineboot make the prefix. A wine program started while a new prefix's server is still
# setting up its server directory starts a second server that races the first, and the
# program may end at once with an error.

# Whether the server of the prefix $WINEPREFIX listens. Wine names the server's directory
# after the device and the inode of the prefix's directory, in hex, under /tmp/.wine-UID;
# Debian's wine puts it under a directory of a random name that the prefix's file
# "wineserver" holds instead.
wine_server_listens() {
  local root dev ino
  if [ -f "$WINEPREFIX/wineserver" ]; then
    root="${TMPDIR:-/tmp}/$(cat "$WINEPREFIX/wineserver")"
  else
    root="/tmp/.wine-$(id -u)"
  fi
  dev=$(stat -c %D "$WINEPREFIX")
  ino=$(printf '%x' "$(stat -c %i "$WINEPREFIX")")
  [ -S "$root/server-${dev}-${ino}/socket" ]
}

# Starts the persistent server of $WINEPREFIX and waits, at most 10 s, until it listens.
start_wine_server() {
  local try
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  for try in $(seq 1 100); do
    wine_server_listens && return 0
    sleep 0.1
  done
  echo "the wineserver of $WINEPREFIX did not start listening within 10 s" >>"$WINEPREFIX.log"
  return 1
}

prepare_wine_prefix() {
  local log="$WINEPREFIX.log" attempt
  mkdir -p "$WINEPREFIX"
  : >"$log"
  for attempt in 1 2 3; do
    # wineboot also starts the prefix's system processes, which live as long as the persistent
    # server: with their output in the log they hold no caller's output pipe open.
    # No .NET or HTML engine is needed: skipping them keeps wineboot from offering downloads.
    if start_wine_server &&
       WINEDLLOVERRIDES="mscoree=;mshtml=" timeout 300 wine wineboot --init </dev/null >>"$log" 2>&1; then
      # Xvfb runs no window manager: a managed window that is hidden would wait 2 s each time
      # for the manager to confirm, so our programs ask for unmanaged windows.
      timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        </dev/null >>"$log" 2>&1 || true
      return 0
    fi
    echo "attempt $attempt to make the prefix failed" >>"$log"
    wineserver -k </dev/null >>"$log" 2>&1 || true
    sleep 1
  done
  # The first program run in the prefix makes it instead; what wine said tells why not here.
  start_wine_server || true
  echo "warning: could not make the Wine prefix $WINEPREFIX; what wine printed:" >&2
  tail -n 40 "$log" >&2
}

# Makes the prefix $WINEPREFIX report another Windows version, such as win10: a program
# without a supported-OS list then reads version 6.2 (Wine's default, Windows 7, says 6.1).
set_windows_version() {
  timeout 120 wine winecfg -v "$1" </dev/null >>"$WINEPREFIX.log" 2>&1
}
