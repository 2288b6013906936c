#!/usr/bin/env bash
# Installs what is missing, builds, and runs Morrowpad from the repository root
# (its config/, data/ and logs/ live in the working directory).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/configure.sh
cmake --build build --target morrowpad
exec build/morrowpad "$@"
