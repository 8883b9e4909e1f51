#!/usr/bin/env bash
# Builds the libFuzzer targets of the byte parsers natively with clang, from the same sources
# the product uses, and runs each for a given time on its seed corpus.
#   bash fuzz/run.sh [SECONDS] [TARGET...]     (default 60 s; targets: snmp_reply status_block
#                                               device_info toner_history snmpv3_reply)
# Prints each target's execution count; exits non-zero on any finding (the crashing input is
# left in build/fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(snmp_reply status_block device_info toner_history snmpv3_reply)

declare -A sources=(
  [snmp_reply]="fuzz/SnmpReplyFuzzer.cpp src/network/SnmpStatusReply.cpp"
  [status_block]="fuzz/StatusBlockFuzzer.cpp src/statusblock/StatusBlock.cpp"
  [device_info]="fuzz/DeviceInfoFuzzer.cpp src/statusblock/DeviceInfoBlock.cpp"
  [toner_history]="fuzz/TonerHistoryFuzzer.cpp src/toner/TonerHistory.cpp src/toner/TonerEstimate.cpp"
  [snmpv3_reply]="fuzz/Snmpv3ReplyFuzzer.cpp fuzz/SecretWipeStandIn.cpp src/snmpv3/BerReader.cpp
                  src/snmpv3/BerWriter.cpp src/snmpv3/UsmSecurityParameters.cpp
                  src/snmpv3/Snmpv3Message.cpp src/snmpv3/ScopedPdu.cpp src/snmpv3/UsmSession.cpp
                  src/snmpv3/UsmKeyCache.cpp src/snmpv3/UsmKey.cpp src/snmpv3/UsmCredentials.cpp
                  src/snmpv3/UsmFailure.cpp"
)
out=build/fuzz
mkdir -p "$out"
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -Wall -Wextra -Isrc)
for t in "${targets[@]}"; do
  [ -n "${sources[$t]:-}" ] || { echo "unknown target $t" >&2; exit 2; }
  # shellcheck disable=SC2086
  clang++ "${flags[@]}" ${sources[$t]} -o "$out/$t"
done

for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
  mkdir -p "$out/corpus/$t"
  log="$out/$t.log"
  if ! (cd "$out" && "./$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=512 \
          "corpus/$t" "../../fuzz/corpus/$t" >"$t.log" 2>&1); then
    tail -40 "$log"
    echo "fuzz $t: FINDING (see $log)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no finding"
done
