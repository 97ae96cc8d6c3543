#!/usr/bin/env bash
# brevant-find as a whole process on full-screen pictures, next to the floor measured in the
# same run: one read of the file (cat) plus the start of the process (brevant-find on a tiny
# picture, which loads the same libraries and creates the same application object).
#
#   bash bench/whole_process.sh [BUILD_DIR] [RUNS] [OTHER_BREVANT_FIND]
#
# Prints, per picture size, the median wall time of each command over RUNS runs and the peak
# resident memory (GNU time); with OTHER_BREVANT_FIND, that binary is measured too ("before").
set -euo pipefail
build=${1:-build}
runs=${2:-15}
other=${3:-}
find_bin=$build/cli/brevant-find
maker=$build/bench/make_bench_picture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$maker" desktop 64 64 "$work/tiny.bmp" 0 0 8 8 "$work/ptiny.bmp"
"$maker" desktop 3840 2160 "$work/4k.bmp" text text 64 64 "$work/p4k.bmp"
"$maker" desktop 7680 4320 "$work/8k.bmp" text text 64 64 "$work/p8k.bmp"

# Median wall time in milliseconds of a command run $runs times.
median_ms() {
  local t=()
  for ((i = 0; i < runs; i++)); do
    local s e
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    e=$(date +%s%N)
    t+=($(((e - s) / 1000)))
  done
  printf '%s\n' "${t[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

peak_kb() {
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

printf '%-6s %10s %10s %10s %12s %10s %12s %12s' size file_MB cat_ms start_ms find_ms ratio peak_MB peak_limit
[ -n "$other" ] && printf ' %12s %10s %12s' before_ms b_ratio before_peak
printf '\n'
for s in 4k 8k; do
  f=$work/$s.bmp
  mb=$(awk -v b="$(stat -c %s "$f")" 'BEGIN {printf "%.1f", b / 1048576}')
  cat "$f" >/dev/null # in the page cache for every command alike
  cat_ms=$(median_ms cat "$f")
  start_ms=$(median_ms "$find_bin" image "$work/ptiny.bmp" --in "$work/tiny.bmp")
  find_ms=$(median_ms "$find_bin" image "$work/p$s.bmp" --in "$f")
  peak=$(peak_kb "$find_bin" image "$work/p$s.bmp" --in "$f")
  ratio=$(awk -v f="$find_ms" -v c="$cat_ms" -v p="$start_ms" 'BEGIN {printf "%.2f", f / (c + p)}')
  printf '%-6s %10s %10s %10s %12s %10s %12.1f %12.1f' "$s" "$mb" "$cat_ms" "$start_ms" \
    "$find_ms" "$ratio" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" \
    "$(awk -v m="$mb" 'BEGIN {print 1.2 * m + 20}')"
  if [ -n "$other" ]; then
    b_ms=$(median_ms "$other" image "$work/p$s.bmp" --in "$f")
    b_peak=$(peak_kb "$other" image "$work/p$s.bmp" --in "$f")
    printf ' %12s %10s %12.1f' "$b_ms" \
      "$(awk -v f="$b_ms" -v c="$cat_ms" -v p="$start_ms" 'BEGIN {printf "%.2f", f / (c + p)}')" \
      "$(awk -v k="$b_peak" 'BEGIN {print k / 1024}')"
  fi
  printf '\n'
done
