#!/usr/bin/env bash
# Sourced by the scripts that make a Wine prefix for our programs: prepare_wine_prefix makes
# the prefix $WINEPREFIX and leaves a persistent wineserver of its own running, detached from
# the caller's output (a server that inherits CTest's output pipe would keep CTest from ever
# ending). What wine prints goes to $WINEPREFIX.log beside the prefix.
#
# The prefix is made first, with the server wineboot starts for itself; the persistent server
# is started only once that one has ended, and is waited for until it listens. Two servers
# started at the same moment on a new prefix race to set up its server directory, and the
# wine program whose server loses may end at once with an error.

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

prepare_wine_prefix() {
  local log="$WINEPREFIX.log" attempt booted=0 try
  mkdir -p "$WINEPREFIX"
  : >"$log"
  for attempt in 1 2 3; do
    # No .NET or HTML engine is needed: skipping them keeps wineboot from offering downloads.
    if WINEDLLOVERRIDES="mscoree=;mshtml=" timeout 300 wine wineboot --init </dev/null >>"$log" 2>&1; then
      booted=1
      break
    fi
    echo "wineboot attempt $attempt failed" >>"$log"
    wineserver -k </dev/null >>"$log" 2>&1 || true
    sleep 1
  done
  if [ "$booted" = 0 ]; then
    # The first program run in the prefix makes it instead; what wine said tells why not here.
    echo "warning: wineboot could not make $WINEPREFIX; what wine printed:" >&2
    tail -n 40 "$log" >&2
  fi
  # Xvfb runs no window manager: a managed window that is hidden would wait 2 s each time for
  # the manager to confirm, so our programs ask for unmanaged windows.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$log" 2>&1 || true
  timeout 60 wineserver -w </dev/null >>"$log" 2>&1 || true

  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  for try in $(seq 1 100); do
    wine_server_listens && return 0
    sleep 0.1
  done
  echo "warning: the wineserver of $WINEPREFIX did not start listening within 10 s" >&2
}
