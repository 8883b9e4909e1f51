#!/usr/bin/env bash
# fresh-prefix.sh PREFIX PROGRAM [ARGUMENTS...]
# Runs a Windows program in a new Wine prefix at PREFIX, with a wineserver of its own, and
# ends every process of that prefix afterwards (a monitor started by an installer lives on
# otherwise). The prefix's system language is German. The display is the caller's.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine: wineboot would offer to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
german=(env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)

rm -rf "$prefix"
mkdir -p "$prefix"
# Detached from the caller's output, or CTest would wait for the server to close it.
"${german[@]}" wineserver -p </dev/null >/dev/null 2>&1 &
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
"${german[@]}" timeout 300 wine wineboot --init </dev/null >/dev/null 2>&1 || true
"${german[@]}" timeout 400 wine "$@"
