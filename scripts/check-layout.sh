#!/usr/bin/env bash
# Includes run one way through src/: a folder may include only itself and the folders listed
# before it here (the README's "Where things live" table keeps the same order). Prints every
# include that runs the other way, and every folder of src/ that the order leaves out.
set -euo pipefail
cd "$(dirname "$0")/.."
order=(framework statusfile toner product query metrics statusblock usb snmpv3 network transport tray controls
       monitor app statusdialog probe)

status=0
for folder in src/*/; do
  folder=$(basename "$folder")
  [[ " ${order[*]} " == *" $folder "* ]] || { echo "src/$folder: not in the layout order"; status=1; }
done
declare -A allowed=()
for folder in "${order[@]}"; do
  allowed[$folder]=1
  [ -d "src/$folder" ] || continue
  while IFS=: read -r file line text; do
    used=$(sed -E 's|^#include "([^/"]+)/.*|\1|' <<<"$text")
    if [ -z "${allowed[$used]:-}" ]; then
      echo "$file:$line: $folder includes $used, which stands above it"
      status=1
    fi
  done < <(grep -rnE '^#include "[^/"]+/' "src/$folder" || true)
done
[ $status -eq 0 ] && echo "layout: includes run one way through ${#order[@]} folders"
exit $status
