#!/usr/bin/env bash
# Installs what is missing, builds and runs every benchmark, and writes bench/results.md: the
# engine benchmarks first, then Morrowpad and a peer side by side under a private X server.
# Arguments go to the side-by-side harness (--quick: fewer and shorter runs to try it out; --only
# <steps>: only the named steps, into a file of the build tree), except
#   --baseline <revision>   build that revision of Morrowpad in a temporary git worktree and
#                           measure its start-up and memory beside today's build
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=""
harness=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --baseline) baseline=${2:?--baseline needs a git revision}; shift 2 ;;
        *) harness+=("$1"); shift ;;
    esac
done

tools/install-deps.sh tools/packages.txt bench/packages.txt
tools/configure.sh
cmake --build build --target bench_desktop bench_json_store bench_rmlui_document bench_text_glyphs

if [[ -n $baseline ]]; then
    # The compiler cache, where there is one, spares most of a second build of the same sources.
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    revision=$(git rev-parse --short "$baseline^{commit}")
    # Inside the build folder: the sources' paths relative to their build stay those of this tree.
    worktree=$(mktemp -d "$PWD/build/baseline-$revision.XXXXXX")
    trap 'git worktree remove --force "$worktree" || rm -rf "$worktree"' EXIT
    git worktree add --detach "$worktree" "$revision"
    # With today's build's options, so that the compiler cache holds most of what it compiles.
    werror=$(sed -n 's/^MORROWPAD_WARNINGS_AS_ERRORS:BOOL=//p' build/CMakeCache.txt)
    cmake -S "$worktree" -B "$worktree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMORROWPAD_WARNINGS_AS_ERRORS="${werror:-OFF}" "${launcher[@]}"
    if ! cmake --build "$worktree/build" --target morrowpad; then
        # An older revision may have warnings that today's build treats as errors.
        cmake -S "$worktree" -B "$worktree/build" -DMORROWPAD_WARNINGS_AS_ERRORS=OFF
        cmake --build "$worktree/build" --target morrowpad
    fi
    harness+=(--baseline "$worktree/build/morrowpad" "$revision")
fi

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
echo "== Morrowpad and the peer side by side (about half an hour)"
build/bench/bench_desktop --engine "$engine" "${harness[@]}"
