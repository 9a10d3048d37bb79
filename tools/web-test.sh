#!/usr/bin/env bash
# Builds the page and runs its tests in the installed Chromium (playwright-core
# from npm drives it; no browser is downloaded). The CP932 comparison reads the
# desktop build's table, so the dev build must exist (tools/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset web
(cd web/tests && npm ci --no-audit --no-fund --ignore-scripts && node --test --test-concurrency=1)
