#!/usr/bin/env bash
# Builds everything and runs all the tests: offscreen first, then the X11 ones under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE x11
QT_QPA_PLATFORM=xcb bash scripts/x11-session.sh \
  ctest --test-dir build --output-on-failure -L x11
