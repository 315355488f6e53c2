#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the code under test instrumented for coverage) and runs each for the
# given number of seconds (default 5; SHOWCASE_LONG_RUNS=1 makes it 600, ten minutes each). Each target starts
# from its seed corpus in fuzz/corpus (the demo catalogue's feed, pictures, archives and records, and the inputs
# that once found a fault) and keeps what it finds in build-fuzz/corpus. The last line of each run's statistics
# is printed: executions, coverage, corpus size and speed.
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
status=0
for target in "$BUILD"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="fuzz/corpus/${name#fuzz_}"
    mkdir -p "$BUILD/corpus/$name"
    args=("$BUILD/corpus/$name")
    [ -d "$corpus" ] && args+=("$corpus")
    echo "fuzz: $name for ${SECONDS_EACH}s"
    if ! "$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 "${args[@]}" >"$BUILD/$name.log" 2>&1; then
        tail -40 "$BUILD/$name.log"
        status=1
    fi
    grep -E '^#[0-9]+ +DONE' "$BUILD/$name.log" | tail -1 || true
done
exit $status
