#!/usr/bin/env bash
# Builds everything instrumented by a sanitizer in a build directory of its own and runs the
# whole suite under it, with the suppressions of tests/sanitizers/ in place (findings inside
# JUCE's own sources only). A finding fails the test that raised it.
#   tests/sanitize.sh address   AddressSanitizer, LeakSanitizer and UBSan (build-asan)
#   tests/sanitize.sh thread    ThreadSanitizer (build-tsan)
# MORVEX_JOBS sets the build and test parallelism (default 8); MORVEX_SOAK_SECONDS the soak
# tests' length (default 10 here); extra arguments go to ctest (e.g. -R Concurrency).
set -euo pipefail
tests="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$tests")"
supp="$tests/sanitizers"

kind="${1:-}"
case "$kind" in
    address) flags="address,undefined"; dir="$repo/build-asan" ;;
    thread)  flags="thread";            dir="$repo/build-tsan" ;;
    *) echo "usage: $0 address|thread [ctest arguments...]" >&2; exit 2 ;;
esac
shift
jobs="${MORVEX_JOBS:-8}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_SANITIZE="$flags" \
      -DMORVEX_BUILD_TESTS=ON -DMORVEX_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$dir" --parallel "$jobs"

# A sanitizer's suppression file, when the repository has one for it.
suppressions() { [ -f "$supp/$1.supp" ] && echo "suppressions=$supp/$1.supp:" || true; }
export UBSAN_OPTIONS="$(suppressions ubsan)print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="$(suppressions lsan)print_suppressions=0"
export TSAN_OPTIONS="$(suppressions tsan)halt_on_error=1:second_deadlock_stack=1"
export MORVEX_SOAK_SECONDS="${MORVEX_SOAK_SECONDS:-10}"

# ThreadSanitizer cannot map its shadow memory beside a randomised layout of high entropy.
run=()
if [ "$kind" = thread ] && command -v setarch >/dev/null 2>&1; then
    run=(setarch "$(uname -m)" -R)
fi

cd "$dir"
"${run[@]}" xvfb-run -a ctest --output-on-failure --parallel "$jobs" --timeout 1800 "$@"
