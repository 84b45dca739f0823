#!/usr/bin/env bash
# Usage: tests/fuzz/run_fuzz.sh [SECONDS [JOBS [TARGET...]]]
# Builds the fuzz targets with clang in build-fuzz (MORVEX_FUZZ_BUILD names another folder)
# and fuzzes all of them (or the TARGETs named) at the same time for SECONDS (default 60).
# JOBS fuzzing processes in all (default: one per target) are shared out among the targets;
# a target with more than one runs in libFuzzer's fork mode.
# Each target starts from its kept corpus in tests/fuzz/corpus/<folder>, copied into
# <build>/fuzz/<folder>/corpus (which also keeps what earlier runs found; the repository is
# never written), and from seeds the binary writes itself. Its log and any failing input
# (artifacts/) stay in <build>/fuzz/<folder>.
# Exits non-zero when the build fails or a fuzzer finds a crash, a leak, a timeout or a
# broken invariant.
set -euo pipefail

seconds="${1:-60}"
jobs="${2:-0}"
shift $(( $# < 2 ? $# : 2 ))
wanted=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${MORVEX_FUZZ_BUILD:-$root/build-fuzz}"

# The targets: binary, corpus folder, dictionary in tests/fuzz ("-" for none).
# A target listed here that the build does not define is skipped.
targets=(
    "morvex_state_fuzzer state state.dict"
    "morvex_wavetable_fuzzer wavetable wavetable.dict"
    "quandrel_state_fuzzer quandrel_state quandrel_state.dict"
)

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMORVEX_BUILD_TESTS=OFF -DMORVEX_BUILD_BENCH=OFF -DMORVEX_BUILD_FUZZ=ON >/dev/null

defined="$(cmake --build "$build" --target help)"
selected=()
for entry in "${targets[@]}"; do
    read -r name _ <<<"$entry"
    if [ "${#wanted[@]}" -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$name"; then
        continue
    fi
    if grep -q "^$name:" <<<"$defined"; then
        selected+=("$entry")
    else
        echo "skipping $name: the build does not define it"
    fi
done
[ "${#selected[@]}" -gt 0 ] || { echo "no fuzz target to run"; exit 1; }

names=()
for entry in "${selected[@]}"; do
    read -r name _ <<<"$entry"
    names+=("$name")
done
cmake --build "$build" --target "${names[@]}" --parallel "${MORVEX_BUILD_JOBS:-$(nproc)}"

count="${#selected[@]}"
[ "$jobs" -ge "$count" ] || jobs="$count"

# fuzz INDEX NAME FOLDER DICTIONARY: runs one target with its share of the jobs.
fuzz() {
    local share=$(( jobs / count + ($1 < jobs % count ? 1 : 0) ))
    local fuzzer="$build/tests/fuzz/$2"
    local work="$build/fuzz/$3"
    rm -rf "$work/seeds" "$work/artifacts"
    mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
    if [ -d "$here/corpus/$3" ]; then
        find "$here/corpus/$3" -maxdepth 1 -type f ! -name '.*' -exec cp -t "$work/corpus" {} +
    fi
    MORVEX_FUZZ_WRITE_SEEDS="$work/seeds" "$fuzzer" >/dev/null
    local options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1
                   -artifact_prefix="$work/artifacts/")
    [ "$4" = "-" ] || options+=(-dict="$here/$4")
    [ "$share" -le 1 ] || options+=(-fork="$share")
    echo "fuzzing $2 for $seconds s with $share job(s)"
    "$fuzzer" "${options[@]}" "$work/corpus" "$work/seeds" >"$work/log" 2>&1
}

pids=()
for i in "${!selected[@]}"; do
    read -r name folder dictionary <<<"${selected[$i]}"
    fuzz "$i" "$name" "$folder" "$dictionary" &
    pids+=($!)
done

failed=0
for i in "${!selected[@]}"; do
    read -r name folder _ <<<"${selected[$i]}"
    log="$build/fuzz/$folder/log"
    if wait "${pids[$i]}"; then
        echo "$name: $(grep -E '^#[0-9]+:?[[:space:]]' "$log" | tail -n 1)"
    else
        failed=1
        echo "$name FAILED; the end of $log:"
        tail -n 40 "$log"
    fi
done
exit "$failed"
