#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan and UBSan on) and runs
# each for a bounded time, from the seeds in fuzz/corpus; a crash fails.
# SEKIRAN_FUZZ_SECONDS sets the time per target (default 8: a little over a
# minute for all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SEKIRAN_FUZZ_SECONDS:-8}

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build build-fuzz -j2

mkdir -p fuzz/artifacts
for target in ReaderFuzz ToIntFuzz ShiftJisDecodeFuzz ShiftJisEncodeFuzz TerminalTextFuzz CasesFileFuzz \
    CommandLineFuzz JunitFuzz ScoredReportsFuzz PolynomialFitFuzz; do
  seeds=fuzz/corpus/$target
  found=build-fuzz/corpus/$target
  mkdir -p "$found"
  echo "== $target for ${seconds} s"
  log=build-fuzz/$target.log
  status=0
  # New inputs go to the first folder, so the seeds in the repository stay as they are.
  build-fuzz/$target "$found" "$seeds" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=fuzz/artifacts/$target- >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "$target failed; the input that did it is in fuzz/artifacts/" >&2
    exit 1
  fi
done
