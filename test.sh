#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest, then every
# fuzz target at the same time for a bounded time, each from its kept corpus. Tests that need a
# display run under xvfb-run. MORVEX_FUZZ_SECONDS sets the fuzzing time (default 60; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh googletest libgtest-dev xvfb xauth clang libclang-rt-14-dev

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BUILD_TESTS=ON -DMORVEX_BUILD_BENCH=ON
cmake --build build-test --parallel "$(nproc)"

(cd build-test && xvfb-run -a ctest --output-on-failure --parallel "$(nproc)")

fuzz_seconds="${MORVEX_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
    tests/fuzz/run_fuzz.sh "$fuzz_seconds"
fi
