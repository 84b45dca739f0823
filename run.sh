#!/usr/bin/env bash
# Installs what is missing, builds a standalone application (Release) and starts it:
#   ./run.sh [morvex|quandrel] [arguments for the application...]
# Without a name it starts Morvex.
set -euo pipefail
cd "$(dirname "$0")"

product=Morvex
case "${1:-}" in
    morvex|Morvex) product=Morvex; shift ;;
    quandrel|Quandrel) product=Quandrel; shift ;;
esac

scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BUILD_TESTS=OFF -DMORVEX_BUILD_BENCH=OFF
cmake --build build-release --target "${product}_Standalone" --parallel "$(nproc)"
exec "build-release/deliverables/${product}_artefacts/Release/Standalone/${product}" "$@"
