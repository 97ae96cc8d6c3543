#!/usr/bin/env bash
# The engine's pure core must not include any Qt header.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE '#\s*include\s*[<"]Q' engine/core; then
  echo "engine/core includes Qt headers" >&2
  exit 1
fi
echo "engine/core is free of Qt"
