#!/usr/bin/env bash
# Builds the state-archive fuzzer with clang in build-fuzz and runs it for the given number of
# seconds (default 60) on a corpus seeded with archives the fuzzer binary writes itself.
# Exits non-zero when the build fails or the fuzzer finds a crash, a leak, a timeout or a
# broken invariant; the input that did it is left in build-fuzz/fuzz/artifacts.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMORVEX_BUILD_TESTS=OFF -DMORVEX_BUILD_BENCH=OFF -DMORVEX_BUILD_FUZZ=ON
cmake --build "$build" --target morvex_state_fuzzer --parallel "$(nproc)"

fuzzer="$build/tests/fuzz/morvex_state_fuzzer"
work="$build/fuzz"
rm -rf "$work/seeds"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
MORVEX_FUZZ_WRITE_SEEDS="$work/seeds" "$fuzzer"

# The corpus grows across runs; the seeds are written fresh each time.
"$fuzzer" \
    -max_total_time="$seconds" \
    -timeout=30 \
    -rss_limit_mb=3072 \
    -print_final_stats=1 \
    -dict="$root/tests/fuzz/state.dict" \
    -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "$work/seeds"
