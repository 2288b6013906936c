#!/usr/bin/env bash
# Installs what is missing, builds and runs every benchmark, and writes bench/results.md: the
# engine benchmarks first, then Morrowpad and a peer side by side under a private X server.
# Arguments go to the side-by-side harness (--quick: fewer and shorter runs to try it out).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh tools/packages.txt bench/packages.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target bench_desktop bench_json_store bench_rmlui_document bench_text_glyphs

engine=build/bench/engine-results.txt
{
    echo "== JSON store: saving the history file"
    # without the engine's log lines of each save
    build/bench/bench_json_store build | sed '/^\[T:/d'
    echo "== UI document: the main panel with many entries"
    build/bench/bench_rmlui_document .
    echo "== Font engine: the glyphs of many entries"
    build/bench/bench_text_glyphs
} | tee "$engine"
echo "== Morrowpad and the peer side by side (about a quarter of an hour)"
build/bench/bench_desktop --engine "$engine" "$@"
