#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time on its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBREVANT_FUZZ=ON -DBREVANT_GUI=OFF -DBREVANT_TESTS=OFF -DBREVANT_BENCH=OFF
cmake --build build-fuzz
for f in fuzz_dib fuzz_texts fuzz_text_match; do
  work=$(mktemp -d)
  cp -r fuzz/corpus/"$f"/. "$work"/ 2>/dev/null || true
  echo "== $f for ${seconds}s"
  build-fuzz/fuzz/"$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix=build-fuzz/"$f"- "$work"
  rm -rf "$work"
done
