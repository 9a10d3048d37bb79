#!/usr/bin/env bash
# Fails when an executable needs a versioned symbol newer than the oldest
# system it is to install on has: glibc 2.34 and libstdc++ GLIBCXX_3.4.30 /
# CXXABI_1.3.13 (Ubuntu 22.04; Debian 12 has newer ones of both).
# Usage: CheckSymbols.sh EXECUTABLE
set -euo pipefail

exe=$1
command -v objdump >/dev/null || { echo "missing objdump (package: binutils)" >&2; exit 1; }
limits=(GLIBC_2.34 GLIBCXX_3.4.30 CXXABI_1.3.13)

needed=$(objdump -T "$exe" | grep -oE '\b(GLIBC|GLIBCXX|CXXABI)_[0-9.]+\b' | sort -u)
[ -n "$needed" ] || { echo "no versioned symbols found in $exe" >&2; exit 1; }
failures=0
for limit in "${limits[@]}"; do
  family=${limit%_*}
  newest=$(grep -E "^${family}_[0-9]" <<<"$needed" | sed "s/^${family}_//" | sort -V | tail -1)
  [ -n "$newest" ] || continue
  if [ "$(printf '%s\n%s\n' "$newest" "${limit#*_}" | sort -V | tail -1)" != "${limit#*_}" ]; then
    echo "FAIL: $exe needs ${family}_$newest, newer than $limit; the symbols of that version:" >&2
    objdump -T "$exe" | grep -F "${family}_$newest" >&2
    failures=$((failures + 1))
  else
    echo "${family}: newest needed ${family}_$newest (at most $limit)"
  fi
done
exit $((failures > 0))
