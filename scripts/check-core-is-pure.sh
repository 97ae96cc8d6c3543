#!/usr/bin/env bash
# The layers depend one way: the engine's pure core includes neither Qt nor the platform layer,
# and the screenshot windows include nothing of the tool windows above them.
set -euo pipefail
cd "$(dirname "$0")/.."
# Neither Qt nor the platform layer: the core stands below both.
if grep -rnE '#\s*include\s*[<"](Q|bitmap\.h|clipboard\.h|capture\.h|hotkey|textfont|x11\.h|xcb)' engine; then
  echo "engine/ includes Qt or platform headers" >&2
  exit 1
fi
echo "engine/ is free of Qt and of the platform layer"
# The tools listen to the windows' signals; the windows never reach up into tools/.
tool_headers=$(cd tools && ls -- *.h | sed 's/\./\\./g' | paste -sd'|')
if grep -rnE "#\s*include\s*[<\"](\.\./)*(tools/)?(${tool_headers})[>\"]" workspace; then
  echo "workspace/ includes tools/ headers" >&2
  exit 1
fi
echo "workspace/ includes nothing from tools/"
