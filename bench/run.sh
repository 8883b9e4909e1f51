#!/usr/bin/env bash
# Builds the benchmark twice (bench/build.sh: against this tree's cycle and against the
# sequential cycle, the product sources of commit $BASELINE), runs both under Wine on the
# printer simulator over the loopback, prints the table and writes it to bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=${BASELINE:-07ad253}
out=build/bench
bash bench/build.sh
mkdir -p "$out/results"
source scripts/wine-env.sh
for form in sequential overlapped; do
  timeout 600 wine "$out/$form/bench.exe" >"$out/results/$form.txt"
done
# The toner history's section (bench/toner.sh) and the soak's (bench/soak.sh), the file's last
# two, stay as they are.
soak_section=$(sed -n '/^## \(Toner history\|Soak\)/,$p' bench/RESULTS.md)
# FUZZ_SUMMARY: a file of fuzz/run.sh's "fuzz ..." lines to record beside the figures.
python3 bench/report.py "$out/results/sequential.txt" "$out/results/overlapped.txt" \
        "$baseline" "$(git rev-parse --short HEAD)" ${FUZZ_SUMMARY:+"$FUZZ_SUMMARY"} \
        >bench/RESULTS.md
if [ -n "$soak_section" ]; then
  printf '\n%s\n' "$soak_section" >>bench/RESULTS.md
fi
cat bench/RESULTS.md
