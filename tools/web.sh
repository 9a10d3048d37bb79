#!/usr/bin/env bash
# Builds the page into build-web/web/ and serves it on http://localhost:8000/
# (another port as the first argument). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset web
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/web "${1:-8000}"
