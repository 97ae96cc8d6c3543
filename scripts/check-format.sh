#!/usr/bin/env bash
# Every C++ file follows .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
find engine platform workspace tools app cli tests bench fuzz -name '*.cpp' -o -name '*.h' \
  | xargs clang-format --dry-run --Werror
echo "C++ files follow .clang-format"
