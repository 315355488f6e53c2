#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the code under test instrumented for coverage) and runs each for the
# given number of seconds (default 5; SHOWCASE_LONG_RUNS=1 makes it 600, ten minutes each). Each target starts
# from its seed corpus in fuzz/corpus (the demo catalogue's feed, pictures, archives and records, and the inputs
# that once found a fault) and keeps what it finds in build-fuzz/corpus. The last line of each run's statistics
# is printed: executions, coverage, corpus size and speed. SHOWCASE_FUZZ_PARALLEL=N runs up to N targets at once
# (under nice), so that a long run of every target does not take their sum on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-5}
if [ "${SHOWCASE_LONG_RUNS:-0}" = 1 ]; then
    SECONDS_EACH=600
fi
BUILD=build-fuzz
JOBS=${SHOWCASE_JOBS:-$(nproc)}
mkdir -p "$BUILD"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHOWCASE_TESTS=OFF \
    -DSHOWCASE_TOOLS=OFF -DSHOWCASE_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >"$BUILD/configure.log" 2>&1 || { cat "$BUILD/configure.log"; exit 1; }
ninja -C "$BUILD" -j "$JOBS"
PARALLEL=${SHOWCASE_FUZZ_PARALLEL:-1}

# Runs one target into its log; the exit status says whether it found a fault.
run_target() {
    local target=$1 name corpus
    name=$(basename "$target")
    corpus="fuzz/corpus/${name#fuzz_}"
    mkdir -p "$BUILD/corpus/$name"
    local args=("$BUILD/corpus/$name")
    [ -d "$corpus" ] && args+=("$corpus")
    echo "fuzz: $name for ${SECONDS_EACH}s"
    nice -n "$([ "$PARALLEL" -gt 1 ] && echo 10 || echo 0)" \
        "$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
        -artifact_prefix="$BUILD/" "${args[@]}" >"$BUILD/$name.log" 2>&1
}

# Prints a finished target's outcome: its log's end when it failed, its last statistics line always.
report_target() {
    local name=$1 rc=$2
    [ "$rc" -eq 0 ] || tail -40 "$BUILD/$name.log"
    grep -E '^#[0-9]+[[:space:]]+DONE' "$BUILD/$name.log" | tail -1 || true
}

status=0
declare -A running=()
wait_one() {
    local pid rc=0
    wait -n -p pid "${!running[@]}" || rc=$?
    report_target "${running[$pid]}" "$rc"
    [ "$rc" -eq 0 ] || status=1
    unset "running[$pid]"
}
for target in "$BUILD"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    while [ "${#running[@]}" -ge "$PARALLEL" ]; do wait_one; done
    run_target "$target" &
    running[$!]=$(basename "$target")
done
while [ "${#running[@]}" -gt 0 ]; do wait_one; done
exit $status
