#!/usr/bin/env bash
# Builds the program and the benchmarks (Release, in build-bench), runs them
# all and prints the summary table. Results go to bench/out/.
#
#   bench/run.sh [--runs N] [--repetitions N]
#
#   --runs N         runs of the program and of the bare program, alternating,
#                    under Xvfb (default 11, at least 7)
#   --repetitions N  repetitions of each in-process benchmark (default 9)
#
# Needs: cmake, Qt 6, Google Benchmark, libxcb, Xvfb, python3 (standard
# library only); valgrind for the instruction counts (skipped without it). Exit status 0 when every goal is met, 1 when one is missed.
set -euo pipefail

runs=11
repetitions=9
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --repetitions) repetitions="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--repetitions N]" >&2; exit 2 ;;
  esac
done

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build="$root/build-bench"
out="$here/out"
mkdir -p "$out"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEKSIKOR_BUILD_BENCH=ON \
      -DLEKSIKOR_BUILD_TESTS=OFF > "$out/configure.log"
cmake --build "$build" -j"$(nproc)" --target leksikor bench_baseline bench_mapwatch \
      bench_inprocess bench_sleeptrace > "$out/build.log"

echo "== in-process benchmarks ($repetitions repetitions each)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_inprocess" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_display_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$out/inprocess.json" --benchmark_out_format=json \
    2> "$out/inprocess.stderr" | tee "$out/inprocess.txt" | grep -E "_median|^Benchmark|^---" || true

# Instructions per LoadQuestions call on both files: unlike time, the
# count does not depend on what else the machine is doing.
if command -v valgrind > /dev/null; then
  echo "== LoadQuestions under callgrind (instructions per call)"
  : > "$out/loadquestions_instructions.txt"
  for arg in 0 1; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind \
        --callgrind-out-file="$out/callgrind.loadquestions.$arg" \
        "$build/bench/bench_inprocess" --benchmark_filter="BM_LoadQuestions/$arg\$" \
        --benchmark_min_time=0.05 > /dev/null 2>&1
    callgrind_annotate --inclusive=yes --tree=calling "$out/callgrind.loadquestions.$arg" 2> /dev/null |
      sed -nE 's/^ *([0-9,]+) .*> .*Module1::LoadQuestions\(\) \(([0-9,]+)x\).*/\1 \2/p' | head -1 |
      tr -d , | awk -v arg="$arg" '{ printf "%s %d %d %.0f\n", arg, $1, $2, $1 / $2 }' \
      >> "$out/loadquestions_instructions.txt"
  done
  cat "$out/loadquestions_instructions.txt"
fi

echo "== start-up, hand-over and memory under Xvfb ($runs runs of each)"
python3 "$here/startup.py" \
    --program "$build/app/leksikor" \
    --baseline "$build/bench/bench_baseline" \
    --mapwatch "$build/bench/bench_mapwatch" \
    --sleeptrace "$build/bench/libbench_sleeptrace.so" \
    --vopros "$root/sample/vopros" \
    --runs "$runs" \
    --out "$out/startup.json"

echo "== summary (also in $out/summary.md)"
python3 "$here/report.py" --inprocess "$out/inprocess.json" --startup "$out/startup.json" \
    --instructions "$out/loadquestions_instructions.txt" --out "$out/summary.md"
