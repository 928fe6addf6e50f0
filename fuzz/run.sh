#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 60) over a copy of its seed corpus, both at once. Exits
# non-zero when a target finds a crash, a leak or a timeout, or cannot be built.
#
#   bash fuzz/run.sh [seconds]
#
# The build goes to $FUZZ_BUILD_DIR (default: build-fuzz at the top of the
# repository). Inputs that broke a target are kept in <build>/artifacts/<target>/,
# the logs in <build>/logs/.
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [seconds]" >&2
    exit 2
fi

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$fuzz_dir/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(questions registry)

cmake -S "$fuzz_dir" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/leksikor-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/logs"

declare -A pids
for t in "${targets[@]}"; do
    # A copy, so that the committed corpus stays as it is.
    mkdir -p "$work/$t" "$build/artifacts/$t"
    cp -R "$fuzz_dir/corpus/$t/." "$work/$t/"
    mkdir -p "$work/tmp-$t"
    TMPDIR="$work/tmp-$t" \
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        "$build/fuzz_$t" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -dict="$fuzz_dir/$t.dict" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t/" "$work/$t" \
        >"$build/logs/fuzz_$t.log" 2>&1 &
    pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
    rc=0
    wait "${pids[$t]}" || rc=$?
    log=$build/logs/fuzz_$t.log
    seeds=$(find "$fuzz_dir/corpus/$t" -type f | wc -l)
    corpus=$(find "$work/$t" -type f | wc -l)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
    if [ "$rc" -eq 0 ]; then
        echo "fuzz_$t: ok, ${runs:-?} runs in ${seconds} s, ${cov:-no coverage line}, corpus $seeds -> $corpus"
    else
        # The harness's own message first, else the sanitizer's.
        what=$(grep -m 1 -E "^fuzz_$t: " "$log" \
            || grep -m 1 -E '(ERROR|SUMMARY): [A-Za-z]+' "$log" || true)
        artifact=$(grep -Eo "$build/artifacts/$t/[^ ]+" "$log" | tail -n 1 || true)
        echo "fuzz_$t: FAILED (exit $rc): ${what:-see the log}; input: ${artifact:-none}; log: $log"
        tail -n 40 "$log" >&2
        status=1
    fi
done
exit $status
