#!/usr/bin/env bash
# Builds everything and runs every test: the debug suite (core and window),
# the package check, the same suite under ASan and UBSan, each fuzz target
# for a bounded time, and the page in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --workflow --preset dev
ctest --preset package
cmake --workflow --preset asan
tools/fuzz.sh
tools/web-test.sh
