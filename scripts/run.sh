#!/usr/bin/env bash
# Installs what is missing, builds dist/, and starts the monitor under Wine on a virtual
# display. Arguments are passed to the monitor (for instance -GS1941).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
bash scripts/build.sh
source scripts/wine-env.sh
echo "dist/ holds:"
ls -1 dist
set +e
wine dist/vq7100sm.exe "$@"
status=$?
set -e
echo "vq7100sm.exe ended with exit code ${status}"
exit "${status}"
