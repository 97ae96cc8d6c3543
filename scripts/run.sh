#!/usr/bin/env bash
# Builds everything and starts Brevant Tool (needs an X11 session).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec build/app/brevant-tool "$@"
