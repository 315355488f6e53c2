#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# clang: GCC 12 destroys the temporaries of a co_await expression twice, and routines are written with them.
export CC=${CC:-clang} CXX=${CXX:-clang++}

BUILD=${SHOWCASE_TEST_BUILD:-build-asan}
JOBS=$(nproc)
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHOWCASE_SANITIZE=ON -DSHOWCASE_TESTS=ON \
    -DCMAKE_CXX_FLAGS="-O1" >"$BUILD/configure.log" 2>&1 || { cat "$BUILD/configure.log"; exit 1; }
ninja -C "$BUILD" -j "$JOBS"

# Mesa, fontconfig and GTK keep process-lifetime allocations that LeakSanitizer would report as leaks.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
# Besides the test programs, ctest runs scripts/check-layers.py: the engine's library lines against its
# includes, and app/'s subsystems without include cycles.
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600 || status=$?

# Short fuzzing runs of the parsers, where clang (libFuzzer) is present.
if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null 2>&1 && [ $status -eq 0 ]; then
    ./scripts/fuzz.sh 5 || status=$?
fi
exit $status
