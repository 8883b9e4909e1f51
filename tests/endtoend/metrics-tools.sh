#!/usr/bin/env bash
# The printer metrics file that the real monitor writes under Wine, read by the real tools:
# promtool's check, and the node exporter's textfile collector scraped over the loopback.
# Usage: metrics-tools.sh ENDTOEND_TESTS_EXE WORK_DIR (WINEPREFIX and DISPLAY set by the caller)
set -euo pipefail
tests_exe="${1:?usage: metrics-tools.sh ENDTOEND_TESTS_EXE WORK_DIR}"
work="${2:?usage: metrics-tools.sh ENDTOEND_TESTS_EXE WORK_DIR}"
rm -rf "$work"
mkdir -p "$work/textfile"

# 1. The monitor writes the file; the test copies it here while the monitor runs.
VQ_METRICS_KEEP_DIR="Z:${work//\//\\}\\textfile" \
  wine "$tests_exe" --gtest_filter='MonitorEndToEndTest.MonitorWritesPrinterMetricsAndRemovesThemAtExit' \
  --gtest_brief=1
shopt -s nullglob
files=("$work"/textfile/*.prom)
[ ${#files[@]} -eq 1 ] || { echo "expected one metrics file, found ${#files[@]}"; exit 1; }
file="${files[0]}"

# 2. promtool refuses a metric without HELP, a bad escape, a misplaced TYPE.
promtool check metrics < "$file"
echo "promtool: $file passes"

# 3. The node exporter serves every series of the file and reports no textfile error.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
prometheus-node-exporter --web.listen-address="127.0.0.1:$port" --collector.disable-defaults \
  --collector.textfile --collector.textfile.directory="$work/textfile" \
  </dev/null >"$work/node-exporter.log" 2>&1 &
exporter=$!
trap 'kill "$exporter" 2>/dev/null || true; wait "$exporter" 2>/dev/null || true' EXIT

python3 - "$file" "http://127.0.0.1:$port/metrics" <<'PYTHON'
import re, sys, time, urllib.request

path, url = sys.argv[1], sys.argv[2]
sample = re.compile(r'^([a-zA-Z_:][a-zA-Z0-9_:]*)(?:\{(.*)\})? (\S+)$')
label = re.compile(r'([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)"')

def series(text):
    found = {}
    for line in text.split('\n'):
        if not line or line.startswith('#'):
            continue
        m = sample.match(line)
        assert m, 'unreadable line: %r' % line
        labels = frozenset(label.findall(m.group(2) or ''))
        found[(m.group(1), labels)] = float(m.group(3))
    return found

raw = open(path, 'rb').read()
assert not raw.startswith(b'\xef\xbb\xbf') and b'\r' not in raw
written = series(raw.decode('utf-8'))
assert any('\u05de\u05d3\u05e4\u05e1\u05ea' in value and '\\"' in value
           for (_, labels) in written for (name, value) in labels if name == 'printer'), \
    'a printer name with double quotes and Hebrew letters'

# Bounded: the exporter starts within seconds; 30 s is room for a loaded machine.
deadline = time.monotonic() + 30
while True:
    try:
        served_text = urllib.request.urlopen(url, timeout=5).read().decode('utf-8')
        break
    except OSError:
        if time.monotonic() > deadline:
            sys.exit('the node exporter did not answer on %s' % url)
        time.sleep(0.2)
served = series(served_text)
missing = [key for key, value in written.items() if served.get(key) != value]
assert not missing, 'not served as written: %r' % missing[:5]
errors = [v for (name, _), v in served.items() if name == 'node_textfile_scrape_error']
assert errors == [0.0], 'textfile collector error: %r' % errors
print('node exporter: all %d series of the file served, no textfile error' % len(written))
PYTHON
