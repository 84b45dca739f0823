#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest, then the
# plug-in validators on the built Quandrel VST3 bundle (when ../shared/tools holds them), then
# every fuzz target at the same time for a bounded time, each from its kept corpus. Tests that
# need a display run under xvfb-run. MORVEX_FUZZ_SECONDS sets the fuzzing time (default 60; 0
# skips it).
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh googletest libgtest-dev xvfb xauth clang libclang-rt-14-dev \
    jackd2 xdotool x11-utils imagemagick

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BUILD_TESTS=ON -DMORVEX_BUILD_BENCH=ON
cmake --build build-test --parallel "$(nproc)"

(cd build-test && xvfb-run -a ctest --output-on-failure --parallel "$(nproc)")

# pluginval at its strictest and Steinberg's validator, on the bundle just built. They live
# outside the project, beside it; without them this step is skipped.
tools="../shared/tools"
bundle="build-test/deliverables/Quandrel_artefacts/Release/VST3/Quandrel.vst3"
if [ -x "$tools/pluginval" ] && [ -x "$tools/vst3-validator" ]; then
    "$tools/vst3-validator" -e "$bundle"
    xvfb-run -a "$tools/pluginval" --strictness-level 10 --validate-in-process --validate "$bundle"
else
    echo "Skipping the plug-in validators: $tools/pluginval and $tools/vst3-validator are not there."
fi

fuzz_seconds="${MORVEX_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
    tests/fuzz/run_fuzz.sh "$fuzz_seconds"
fi
