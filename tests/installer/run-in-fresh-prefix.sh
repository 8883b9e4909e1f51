#!/usr/bin/env bash
# run-in-fresh-prefix.sh PREFIX PROGRAM [ARGUMENTS...]
# Runs a Windows program in a Wine prefix made anew at PREFIX (tests/endtoend/fresh-prefix.sh)
# and removes that prefix, with every process still running in it, before this script ends:
# a monitor that an installer started would otherwise keep CTest's output pipe open. The
# program sees German as the system language.
set -euo pipefail
prefix_script="$(dirname "$0")/../endtoend/fresh-prefix.sh"
prefix=$1
shift
bash "$prefix_script" start "$prefix" >/dev/null
trap 'bash "$prefix_script" stop "$prefix"' EXIT
env WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
    timeout 1000 wine "$@"
