#!/usr/bin/env bash
# Configures build/ the one way that run.sh and test.sh share, so that either one after the
# other rebuilds only what changed. Warnings are errors in it: the tests' build must stay free of
# them, and the program is built from the same objects.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWPAD_WARNINGS_AS_ERRORS=ON
