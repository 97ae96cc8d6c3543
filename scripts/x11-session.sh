#!/usr/bin/env bash
# Runs a command inside a private X server (Xvfb) with a window manager (openbox).
# Usage: scripts/x11-session.sh COMMAND [ARGS...]
set -euo pipefail
display=:$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X${display#:}-lock" ]; do display=:$(( 90 + RANDOM % 400 )); done
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "${wm:-}" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display
# Plain X11, also when started from a Wayland desktop: its portal is not this server's screen.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$@"
