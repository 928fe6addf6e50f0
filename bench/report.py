#!/usr/bin/env python3
"""Summary table of one benchmark run: the in-process figures (Google
Benchmark JSON, with repetitions) and the figures seen from outside
(startup.py's JSON). Each figure is a median, shown beside the baseline
measured in the same run, its ratio to that baseline, and its goal.
Only the standard library is used."""

import argparse
import datetime
import json
import os
import statistics
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load_benchmarks(path):
    """name -> list of per-repetition entries."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            raise SystemExit("benchmark %s failed: %s" % (b["name"], b.get("error_message")))
        runs.setdefault(b["run_name"], []).append(b)
    return data.get("context", {}), runs


def ms(entry):
    return entry["real_time"] * TO_MS[entry["time_unit"]]


class Figures:
    def __init__(self, runs):
        self.runs = runs

    def find(self, prefix):
        names = [n for n in self.runs if n.startswith(prefix)]
        if len(names) != 1:
            raise SystemExit("expected one benchmark named %s*, found %r" % (prefix, names))
        return self.runs[names[0]]

    def median_ms(self, prefix):
        return statistics.median(ms(e) for e in self.find(prefix))

    def range_ms(self, prefix):
        values = [ms(e) for e in self.find(prefix)]
        return min(values), max(values)

    def counter(self, prefix, key):
        return statistics.median(e[key] for e in self.find(prefix))


def fmt_ms(v):
    if v >= 100:
        return "%.0f ms" % v
    if v >= 1:
        return "%.1f ms" % v
    if v >= 0.1:
        return "%.3f ms" % v
    return "%.1f µs" % (v * 1e3)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--inprocess", required=True)
    ap.add_argument("--startup", required=True)
    ap.add_argument("--instructions", help="LoadQuestions instruction counts from callgrind")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    context, runs = load_benchmarks(args.inprocess)
    f = Figures(runs)
    with open(args.startup, encoding="utf-8") as fh:
        st = json.load(fh)
    m = st["median"]
    reps = len(f.find("BM_LoadQuestions/0"))

    rows = []  # measure, figure, baseline, ratio, goal, met

    def row(measure, figure, baseline, ratio, goal, met):
        rows.append((measure, figure, baseline, "%.2f" % ratio, goal, "yes" if met else "**no**"))

    row("Start-up: exec → splash mapped (Xvfb)",
        fmt_ms(m["program_startup_ms"]),
        "bare program: exec → window mapped, " + fmt_ms(m["baseline_startup_ms"]),
        m["startup_ratio"], "ratio ≤ 1.25", m["startup_ratio"] <= 1.25)
    row("Hand-over: splash mapped → main window mapped, minus 2500 ms of designed waits",
        fmt_ms(m["handover_ms"]),
        "bare program's start-up, " + fmt_ms(m["baseline_startup_ms"]),
        m["handover_ratio_to_baseline_startup"], "< 150 ms", m["handover_ms"] < 150)

    fonts = f.counter("BM_SplashFontLoop/1000", "fonts")
    per_font = f.median_ms("BM_SplashFontLoop/1000") / fonts
    plain_per_caption = f.median_ms("BM_PlainButtonCaptionLoop/1000") / fonts
    row("Font loop: per font, %d fake fonts, each caption repainted (offscreen)" % fonts,
        fmt_ms(per_font), "plain QPushButton setText+repaint, " + fmt_ms(plain_per_caption),
        per_font / plain_per_caption, "≤ 0.2 ms a font", per_font <= 0.2)

    row("Peak RSS (VmHWM) with the main window mapped",
        "%.1f MiB (+%.1f MiB)" % (m["program_hwm_mib"], m["hwm_above_baseline_mib"]),
        "bare program with its window mapped, %.1f MiB" % m["baseline_hwm_mib"],
        m["hwm_ratio"], "≤ 30 MiB above", m["hwm_above_baseline_mib"] <= 30)

    lq_sample = f.median_ms("BM_LoadQuestions/0")
    lq_sparse = f.median_ms("BM_LoadQuestions/1")
    bare_read = f.median_ms("BM_BareReadOfSample")
    row("LoadQuestions, sample file", fmt_ms(lq_sample),
        "bare read+split of the sample, " + fmt_ms(bare_read), lq_sample / bare_read,
        "well under 1 ms", lq_sample < 0.25)
    lo_a, hi_a = f.range_ms("BM_LoadQuestions/0")
    lo_b, hi_b = f.range_ms("BM_LoadQuestions/1")
    overlap = lo_b <= hi_a and lo_a <= hi_b
    equal = overlap or abs(lq_sparse / lq_sample - 1) <= 0.10
    row("LoadQuestions, sample + 1 GiB sparse tail", fmt_ms(lq_sparse),
        "LoadQuestions on the sample, " + fmt_ms(lq_sample), lq_sparse / lq_sample,
        "well under 1 ms, equal within noise", lq_sparse < 0.25 and equal)

    plain_click = f.median_ms("BM_PlainButtonClick/paint:0")
    answer = f.median_ms("BM_AnswerClick/paint:0")
    nextq = f.median_ms("BM_NextQuestionClick/paint:0")
    row("Answer click (right answer): event → labels changed", fmt_ms(answer),
        "plain QPushButton click → QLabel text, " + fmt_ms(plain_click), answer / plain_click,
        "< 1 ms", answer < 1)
    row("Next-question click: event → labels changed", fmt_ms(nextq),
        "plain QPushButton click → QLabel text, " + fmt_ms(plain_click), nextq / plain_click,
        "< 1 ms", nextq < 1)

    # Figures that explain the ones above; no goal of their own.
    plain_painted = f.median_ms("BM_PlainButtonClick/paint:1")
    answer_p = f.median_ms("BM_AnswerClick/paint:1")
    next_p = f.median_ms("BM_NextQuestionClick/paint:1")
    parts = st.get("handover_parts_median") or {}
    notes = [
        "Answer click until the window has painted it: %s (plain click painted: %s, ratio %.2f)"
        % (fmt_ms(answer_p), fmt_ms(plain_painted), answer_p / plain_painted),
        "Next-question click until painted: %s (ratio %.2f to the plain click painted)"
        % (fmt_ms(next_p), next_p / plain_painted),
        "LoadQuestions: the reader took %d bytes of the sample and %d bytes of the 1 GiB file "
        "(file %.0f MiB, %.0f KiB on disk); repetition ranges %s–%s and %s–%s"
        % (f.counter("BM_Read156Items/0", "bytes_read"), f.counter("BM_Read156Items/1", "bytes_read"),
           f.counter("BM_LoadQuestions/1", "file_MiB"), f.counter("BM_LoadQuestions/1", "allocated_KiB"),
           fmt_ms(lo_a), fmt_ms(hi_a), fmt_ms(lo_b), fmt_ms(hi_b)),
        "Hand-over offscreen, in process, pictures already decoded, %d machine fonts: loading "
        "sequence %s, hand-over tick (Form1 loaded and shown) %s; decoding Form1's four JPEGs "
        "once: %s"
        % (f.counter("BM_HandOver/step:0", "fonts"), fmt_ms(f.median_ms("BM_HandOver/step:0")),
           fmt_ms(f.median_ms("BM_HandOver/step:1")), fmt_ms(f.median_ms("BM_DecodeFormPictures"))),
    ]
    counts = {}
    if args.instructions and os.path.exists(args.instructions):
        with open(args.instructions, encoding="utf-8") as fh:
            for line in fh:
                arg, total, calls, per_call = line.split()
                counts[arg] = float(per_call)
    if "0" in counts and "1" in counts:
        notes.append("LoadQuestions under callgrind: %.0f instructions a call on the sample, "
                     "%.0f with the 1 GiB tail (ratio %.4f)"
                     % (counts["0"], counts["1"], counts["1"] / counts["0"]))
    if parts:
        notes.append(
            "Hand-over under Xvfb taken apart (medians of %d runs with the pauses noted): "
            "splash mapped → first pause %s (Timer1's 750 ms, counted from the load, plus the "
            "font loop), pauses %s and %s, between them %s, end of the second pause → main "
            "window mapped %s"
            % (len(st["handover_parts_runs"]), fmt_ms(parts["splash_to_first_pause_ms"]),
               fmt_ms(parts["first_pause_ms"]), fmt_ms(parts["second_pause_ms"]),
               fmt_ms(parts["between_pauses_ms"]), fmt_ms(parts["second_pause_to_main_ms"])))
    mm = st["min_max"]
    notes.append("Spread over the runs: start-up %s–%s (bare %s–%s), hand-over %s–%s"
                 % (fmt_ms(mm["program_startup_ms"][0]), fmt_ms(mm["program_startup_ms"][1]),
                    fmt_ms(mm["baseline_startup_ms"][0]), fmt_ms(mm["baseline_startup_ms"][1]),
                    fmt_ms(mm["handover_ms"][0]), fmt_ms(mm["handover_ms"][1])))

    when = datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")
    lines = [
        "Run of %s on %s (nproc %d, load average %s); in-process: %d repetitions each, "
        "medians; outside: %d alternating runs of each program, medians."
        % (when, os.uname().nodename, os.cpu_count() or 0,
           " ".join("%.1f" % x for x in os.getloadavg()), reps, st["runs_each"]),
        "",
        "| measure | median | baseline in the same run | ratio | goal | met |",
        "|---|---|---|---|---|---|",
    ]
    lines += ["| " + " | ".join(r) + " |" for r in rows]
    lines += [""] + ["- " + n for n in notes]
    text = "\n".join(lines) + "\n"
    with open(args.out, "w", encoding="utf-8") as fh:
        fh.write(text)
    print(text)
    return 0 if all(r[5] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
