#!/usr/bin/env python3
"""Start-up, hand-over and memory of the real program, seen from outside.

Starts a private Xvfb (no window manager) and runs, alternately, the program
and the baseline (one window with one label), each under mapwatch, which
forks and execs it and reports the moment each top-level window is mapped
(MapNotify on the root window, CLOCK_MONOTONIC, microsecond resolution) and
the process's VmHWM at that moment.

Per run of the program:
  startup   exec -> the splash mapped (its first top-level window)
  handover  the splash mapped -> the main window "Лексикор" mapped, minus the
            designed waits (750 + 1500 + 250 ms)
  hwm       VmHWM when the main window is mapped
Per run of the baseline:
  startup   exec -> its window mapped
  hwm       VmHWM when its window is mapped

Writes the raw runs and the medians as JSON; prints a short summary.
Only the standard library is used.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Лексикор"
DESIGNED_WAITS_MS = 750 + 1500 + 250


def start_xvfb(log_path):
    """A private X server on a free display; returns (process, display)."""
    r, w = os.pipe()
    log = open(log_path, "wb")
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(w,), stdout=log, stderr=log, start_new_session=True)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
    os.close(r)
    number = number.strip().decode()
    if not number.isdigit():
        proc.kill()
        raise SystemExit("Xvfb did not start; see " + log_path)
    return proc, ":" + number


def parse(output):
    maps, end, start = [], {}, {}
    for line in output.splitlines():
        kind, *fields = line.split("\t")
        values = dict(f.split("=", 1) for f in fields if "=" in f)
        if kind == "map":
            maps.append(values)
        elif kind == "end":
            end = values
        elif kind == "start":
            start = values
    return maps, end, start


def watch(mapwatch, env, cwd, log, program, until):
    cmd = [mapwatch, "--timeout-ms", "30000", "--cwd", cwd, "--log", log]
    cmd += ["--until-first"] if until is None else ["--until-name", until]
    cmd += ["--", program]
    done = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=60)
    maps, end, start = parse(done.stdout)
    if done.returncode != 0 or not maps:
        raise RuntimeError("%s: %s %s" % (program, end.get("reason", "no output"),
                                          done.stderr.strip()))
    for m in maps:
        m["clock_ms"] = float(start["clock_ms"]) + float(m["t_ms"])
    return maps


def run_program(args, env, cwd, log):
    maps = watch(args.mapwatch, env, cwd, log, args.program, MAIN_TITLE)
    splash, main = maps[0], maps[-1]
    if splash is main or main.get("name") != MAIN_TITLE:
        raise RuntimeError("the program mapped no splash before its main window")
    startup = float(splash["t_ms"])
    between = float(main["t_ms"]) - startup
    return {
        "startup_ms": startup,
        "splash_to_main_ms": between,
        "handover_ms": between - DESIGNED_WAITS_MS,
        "hwm_kib": int(main["hwm_kib"]),
        "splash_hwm_kib": int(splash["hwm_kib"]),
        "splash_size": "%sx%s" % (splash["width"], splash["height"]),
        "main_size": "%sx%s" % (main["width"], main["height"]),
    }


def run_traced(args, env, cwd, log, trace_path):
    """One run of the program with the pauses noted: places the two designed
    pauses between the splash map and the main window map."""
    if os.path.exists(trace_path):
        os.remove(trace_path)
    env = dict(env, LD_PRELOAD=args.sleeptrace, LEKSIKOR_SLEEPTRACE=trace_path)
    maps = watch(args.mapwatch, env, cwd, log, args.program, MAIN_TITLE)
    sleeps = []
    with open(trace_path, encoding="utf-8") as f:
        for line in f:
            kind, *fields = line.rstrip("\n").split("\t")
            values = dict(x.split("=", 1) for x in fields)
            sleeps.append((kind, float(values["t_ms"]), float(values["sleep_ms"])))
    begins = [s for s in sleeps if s[0] == "sleep_begin"]
    ends = [s for s in sleeps if s[0] == "sleep_end"]
    if len(begins) != 2 or len(ends) != 2:
        raise RuntimeError("expected the two pauses, saw %r" % sleeps)
    # The trace and mapwatch both use CLOCK_MONOTONIC.
    splash = maps[0]["clock_ms"]
    main = maps[-1]["clock_ms"]
    return {
        "splash_to_first_pause_ms": begins[0][1] - splash,
        "first_pause_ms": ends[0][1] - begins[0][1],
        "between_pauses_ms": begins[1][1] - ends[0][1],
        "second_pause_ms": ends[1][1] - begins[1][1],
        "second_pause_to_main_ms": main - ends[1][1],
    }


def run_baseline(args, env, cwd, log):
    first = watch(args.mapwatch, env, cwd, log, args.baseline, None)[0]
    return {"startup_ms": float(first["t_ms"]), "hwm_kib": int(first["hwm_kib"])}


def median(runs, key):
    return statistics.median(r[key] for r in runs)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--program", required=True)
    ap.add_argument("--baseline", required=True)
    ap.add_argument("--mapwatch", required=True)
    ap.add_argument("--vopros", required=True)
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--sleeptrace", help="the pause-noting LD_PRELOAD library; "
                    "when given, a few extra runs take the hand-over apart")
    ap.add_argument("--trace-runs", type=int, default=5)
    ap.add_argument("--out", required=True, help="JSON file to write")
    args = ap.parse_args()
    for name in ("program", "baseline", "mapwatch", "vopros", "sleeptrace"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    if args.runs < 7:
        raise SystemExit("at least 7 runs of each")
    for tool in ("Xvfb",):
        if not shutil.which(tool):
            raise SystemExit(tool + " is missing (apt-get install xvfb)")

    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="leksikor-bench-")
    xvfb = None
    try:
        cwd = os.path.join(work, "run")
        runtime = os.path.join(work, "runtime")
        os.makedirs(cwd)
        os.makedirs(runtime, mode=0o700)
        shutil.copy(args.vopros, os.path.join(cwd, "vopros"))
        xvfb, display = start_xvfb(os.path.join(out_dir, "xvfb.log"))
        # The same small environment for both programs.
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", work),
            "DISPLAY": display,
            "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
        }
        logs = {name: os.path.join(out_dir, name + ".log") for name in ("program", "baseline")}

        # One warm-up run of each (file cache, font cache), not counted.
        run_program(args, env, cwd, logs["program"])
        run_baseline(args, env, cwd, logs["baseline"])

        program_runs, baseline_runs = [], []
        for i in range(args.runs):
            # Alternate, and swap which goes first in every other pair.
            order = ("program", "baseline") if i % 2 == 0 else ("baseline", "program")
            for which in order:
                if which == "program":
                    program_runs.append(run_program(args, env, cwd, logs["program"]))
                else:
                    baseline_runs.append(run_baseline(args, env, cwd, logs["baseline"]))
        traced_runs = []
        if args.sleeptrace:
            for i in range(args.trace_runs):
                traced_runs.append(run_traced(args, env, cwd, logs["program"],
                                              os.path.join(work, "sleeps.txt")))
    finally:
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)

    prog_start = median(program_runs, "startup_ms")
    base_start = median(baseline_runs, "startup_ms")
    prog_hwm = median(program_runs, "hwm_kib")
    base_hwm = median(baseline_runs, "hwm_kib")
    handover = median(program_runs, "handover_ms")
    pair_ratios = [p["startup_ms"] / b["startup_ms"] for p, b in zip(program_runs, baseline_runs)]
    result = {
        "method": "mapwatch: MapNotify on the root window of a private Xvfb "
                  "(1920x1080x24, no window manager), CLOCK_MONOTONIC from just "
                  "before fork/exec; VmHWM from /proc/PID/status read on the map",
        "runs_each": args.runs,
        "display": display,
        "program": program_runs,
        "baseline": baseline_runs,
        "median": {
            "program_startup_ms": prog_start,
            "baseline_startup_ms": base_start,
            "startup_ratio": prog_start / base_start,
            "startup_ratio_median_of_pairs": statistics.median(pair_ratios),
            "handover_ms": handover,
            "splash_to_main_ms": median(program_runs, "splash_to_main_ms"),
            "handover_ratio_to_baseline_startup": handover / base_start,
            "program_hwm_mib": prog_hwm / 1024,
            "baseline_hwm_mib": base_hwm / 1024,
            "hwm_above_baseline_mib": (prog_hwm - base_hwm) / 1024,
            "hwm_ratio": prog_hwm / base_hwm,
        },
        "handover_parts_median": {
            key: statistics.median(r[key] for r in traced_runs)
            for key in (traced_runs[0] if traced_runs else {})
        },
        "handover_parts_runs": traced_runs,
        "min_max": {
            "program_startup_ms": [min(r["startup_ms"] for r in program_runs),
                                   max(r["startup_ms"] for r in program_runs)],
            "baseline_startup_ms": [min(r["startup_ms"] for r in baseline_runs),
                                    max(r["startup_ms"] for r in baseline_runs)],
            "handover_ms": [min(r["handover_ms"] for r in program_runs),
                            max(r["handover_ms"] for r in program_runs)],
        },
    }
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(result, f, ensure_ascii=False, indent=2)
    m = result["median"]
    print("start-up: program %.1f ms, baseline %.1f ms, ratio %.2f (median of pairs %.2f)"
          % (prog_start, base_start, m["startup_ratio"], m["startup_ratio_median_of_pairs"]))
    print("hand-over beyond the designed waits: %.1f ms" % handover)
    parts = result["handover_parts_median"]
    if parts:
        print("hand-over apart (medians of %d traced runs): splash->first pause %.1f ms, "
              "pauses %.1f + %.1f ms, between %.1f ms, second pause->main window %.1f ms"
              % (len(traced_runs), parts["splash_to_first_pause_ms"], parts["first_pause_ms"],
                 parts["second_pause_ms"], parts["between_pauses_ms"],
                 parts["second_pause_to_main_ms"]))
    print("VmHWM: program %.1f MiB, baseline %.1f MiB, %.1f MiB above"
          % (m["program_hwm_mib"], m["baseline_hwm_mib"], m["hwm_above_baseline_mib"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
