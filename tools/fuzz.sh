#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan and UBSan on) and runs
# each as a test for a bounded time, from the seeds in fuzz/corpus; a crash
# fails and leaves the input that did it in fuzz/artifacts/.
# SEKIRAN_FUZZ_SECONDS sets the time per target (default 8).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SEKIRAN_FUZZ_SECONDS:-8}

# A build folder made when fuzz/ was a project of its own cannot be reconfigured.
if grep -qs "^CMAKE_HOME_DIRECTORY:INTERNAL=$PWD/fuzz\$" build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz
fi
cmake --preset fuzz -DSEKIRAN_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz -j2
ctest --preset fuzz
