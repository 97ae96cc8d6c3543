#!/usr/bin/env bash
# Builds everything and runs all the tests: offscreen first, then the X11 ones under Xvfb, then
# the Wayland ones inside a headless Wayland desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE x11
QT_QPA_PLATFORM=xcb bash scripts/x11-session.sh \
  ctest --test-dir build --output-on-failure -L x11
# A machine that cannot start the Wayland desktop at all (no user namespaces and no useradd,
# say) skips these and says why.
if why=$(bash scripts/wayland-session.sh -- true 2>&1); then
  QT_QPA_PLATFORM=xcb bash scripts/wayland-session.sh -- \
    ctest --test-dir build --output-on-failure -L wayland
else
  echo "Wayland tests skipped: the headless Wayland desktop does not start here:"
  echo "$why" | tail -n 20
fi
