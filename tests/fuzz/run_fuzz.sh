#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz and runs each for the given number of seconds
# (default 60): the state-archive fuzzer, then the wavetable-decode fuzzer, each on a corpus
# seeded with inputs the fuzzer binary writes itself.
# Exits non-zero when the build fails or a fuzzer finds a crash, a leak, a timeout or a
# broken invariant; the input that did it is left in build-fuzz/fuzz/artifacts (state) or
# build-fuzz/fuzz-wavetable/artifacts.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMORVEX_BUILD_TESTS=OFF -DMORVEX_BUILD_BENCH=OFF -DMORVEX_BUILD_FUZZ=ON
cmake --build "$build" --target morvex_state_fuzzer morvex_wavetable_fuzzer --parallel "$(nproc)"

# run NAME FOLDER DICTIONARY: the fuzzer build/tests/fuzz/morvex_NAME_fuzzer with the dictionary
# tests/fuzz/DICTIONARY, its corpus, seeds and artifacts in build/FOLDER (the corpus grows
# across runs; the seeds are written fresh each time).
run() {
    local fuzzer="$build/tests/fuzz/morvex_$1_fuzzer"
    local work="$build/$2"
    rm -rf "$work/seeds"
    mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
    MORVEX_FUZZ_WRITE_SEEDS="$work/seeds" "$fuzzer"
    "$fuzzer" \
        -max_total_time="$seconds" \
        -timeout=30 \
        -rss_limit_mb=3072 \
        -print_final_stats=1 \
        -dict="$root/tests/fuzz/$3" \
        -artifact_prefix="$work/artifacts/" \
        "$work/corpus" "$work/seeds"
}

run state fuzz state.dict
run wavetable fuzz-wavetable wavetable.dict
