#!/usr/bin/env bash
# Builds the page and runs its tests in the installed Chromium (playwright-core
# from npm drives it; no browser is downloaded). The CP932 comparison and the
# parity test read what the desktop build writes (tests/text/cp932_table,
# tests/gui/window_texts), so the dev build must exist (tools/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset web
(cd web/tests && npm ci --no-audit --no-fund --ignore-scripts && node --test --test-concurrency=1)
