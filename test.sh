#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Tests that need a display start their own Xvfb (and openbox, D-Bus, HTTP servers) themselves.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/configure.sh
cmake --build build
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
