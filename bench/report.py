#!/usr/bin/env python3
"""Renders the benchmark's two result files (sequential and overlapped cycle) as a table."""
import datetime
import os
import platform
import subprocess
import sys


def read(path):
    values = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition(" ")
            if key:
                values[key] = float(value)
    return values


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def wine_version():
    try:
        return subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    except OSError:
        return "unknown"


seq, new = read(sys.argv[1]), read(sys.argv[2])
baseline, commit = sys.argv[3], sys.argv[4]
fuzz = sys.argv[5] if len(sys.argv) > 5 else None

out = []
out.append("# Benchmark results\n")
out.append(f"- Date: {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC")
out.append(f"- Commit: {commit} (overlapped cycle); sequential cycle: product sources of {baseline}")
out.append(f"- Machine: {cpu_model()}, {os.cpu_count()} cores, "
           f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30:.0f} GiB, "
           f"{platform.system()} {platform.release()}, {wine_version()}; shared with other builds")
out.append("- Command: `bash bench/run.sh` (both forms built from the same bench/Benchmark.cpp and run "
           "one after the other in one run)")
out.append("")
out.append("## One query cycle (median), network printers on the printer simulator over the loopback\n")
out.append(f"Bare loopback request and answer: sequential run {seq['bare_ms']*1000:.0f} µs, "
           f"overlapped run {new['bare_ms']*1000:.0f} µs. Ratios are to the bare figure of the same run.\n")
out.append("| printers | pause flag | sequential wall ms | ratio | CPU ms | overlapped wall ms | ratio | CPU ms |")
out.append("|---|---|---|---|---|---|---|---|")
rows = [("1", "cycle_1"), ("8", "cycle_8"), ("32", "cycle_32"), ("32 + 1 silent", "cycle_32s")]
for pause in ("off", "on"):
    for label, key in rows:
        k = f"{key}_{pause}"
        sw, sc = seq[k + "_wall_ms"], seq[k + "_cpu_ms"]
        nw, nc = new[k + "_wall_ms"], new[k + "_cpu_ms"]
        out.append(f"| {label} | {pause} | {sw:.1f} | {sw/seq['bare_ms']:.0f} | {sc:.1f} | "
                   f"{nw:.1f} | {nw/new['bare_ms']:.0f} | {nc:.1f} |")
out.append("")
for pause in ("off", "on"):
    k = f"cycle_32s_{pause}_answered_before_silent"
    out.append(f"- 32 answering + 1 silent (silent first in the list), pause flag {pause}: answering records "
               f"posted before the silent printer's: sequential {seq[k]:.0f} of 32, overlapped {new[k]:.0f} of 32.")
out.append("")
out.append("## Status file per steady cycle (32 printers)\n")
out.append("| | sequential profile writes | bytes written | overlapped profile writes | bytes written |")
out.append("|---|---|---|---|---|")
for form, label in (("steady", "nothing changed"), ("changing", "one printer's paper count changes")):
    out.append(f"| {label} | {seq[f'writes_{form}_calls']:.0f} | {seq[f'writes_{form}_bytes']:.0f} | "
               f"{new[f'writes_{form}_calls']:.0f} | {new[f'writes_{form}_bytes']:.0f} |")
out.append("")
out.append("Bytes written: the profile functions rewrite the whole file when a value changes, so each "
           "write that changed the file (its size or last-write time) counts the file's new size.\n")
out.append("## Memory\n")
out.append("| process | private bytes |")
out.append("|---|---|")
out.append(f"| worker after 100 cycles of 8 printers, sequential | {seq['memory_monitor_bytes']/1024:.0f} KiB |")
out.append(f"| worker after 100 cycles of 8 printers, overlapped | {new['memory_monitor_bytes']/1024:.0f} KiB |")
out.append(f"| minimal Win32 dialog program, same Wine | {new['memory_dialog_bytes']/1024:.0f} KiB |")
out.append("")
out.append("The worker process is the benchmark itself in its child mode: the product's worker on its own "
           "thread, posting to a window whose thread releases each batch, as in the monitor; the printers "
           "answer from the parent process.\n")
out.append("The machine is shared with other builds, so figures of separate runs differ (the sequential "
           "cycle's most of all, as it waits on every printer in turn); the two forms are compared within one "
           "run only. CPU time is the worker thread's as Wine counts it, in ticks of 10 ms, averaged over the "
           "measured cycles: small figures are coarse.\n")
out.append("## Goals\n")
one_on = seq["cycle_1_on_wall_ms"]
g1 = new["cycle_32_on_wall_ms"] / new["cycle_1_on_wall_ms"]
out.append(f"- 32 printers, pause flag on, at most 1.5 × one printer: overlapped {new['cycle_32_on_wall_ms']:.0f} ms "
           f"= {g1:.2f} × its one-printer cycle ({new['cycle_1_on_wall_ms']:.0f} ms); sequential "
           f"{seq['cycle_32_on_wall_ms']/one_on:.1f} ×. {'met' if g1 <= 1.5 else 'NOT met'}")
k = "cycle_32s_on_answered_before_silent"
out.append(f"- Every answering record posted before the silent printer's: {new[k]:.0f} of 32. "
           f"{'met' if new[k] == 32 else 'NOT met'}")
g3 = new["cycle_32_off_wall_ms"] / seq["cycle_32_off_wall_ms"]
g4 = (new["cycle_32_off_cpu_ms"] / 32) / (seq["cycle_32_off_cpu_ms"] / 32)
out.append(f"- Pause flag off, 32 printers, at most a quarter of the sequential time: {g3:.2f}. "
           f"{'met' if g3 <= 0.25 else 'NOT met'}")
out.append(f"- CPU time per printer at most half of the sequential: {g4:.2f}. {'met' if g4 <= 0.5 else 'NOT met'}")
out.append(f"- Profile writes in a cycle where nothing changed: {new['writes_steady_calls']:.0f} "
           f"(sequential {seq['writes_steady_calls']:.0f}). {'met' if new['writes_steady_calls'] == 0 else 'NOT met'}")
if fuzz:
    out.append("")
    out.append("## Fuzzing\n")
    with open(fuzz) as f:
        out.extend(line.rstrip() for line in f if line.startswith("fuzz "))
print("\n".join(out))
