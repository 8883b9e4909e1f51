#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
bash scripts/build.sh
source scripts/wine-env.sh
ctest --test-dir build --output-on-failure -j 2
