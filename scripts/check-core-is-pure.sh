#!/usr/bin/env bash
# The engine's pure core includes neither Qt nor the platform layer.
set -euo pipefail
cd "$(dirname "$0")/.."
# Neither Qt nor the platform layer: the core stands below both.
if grep -rnE '#\s*include\s*[<"](Q|bitmap\.h|clipboard\.h|capture\.h|hotkey|textfont|x11\.h|xcb)' engine; then
  echo "engine/ includes Qt or platform headers" >&2
  exit 1
fi
echo "engine/ is free of Qt and of the platform layer"
