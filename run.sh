#!/usr/bin/env bash
# Installs what is missing, builds Morvex (Release) and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BUILD_TESTS=OFF -DMORVEX_BUILD_BENCH=OFF
cmake --build build-release --target Morvex_Standalone --parallel "$(nproc)"
exec build-release/deliverables/Morvex_artefacts/Release/Standalone/Morvex "$@"
