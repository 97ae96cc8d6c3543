#!/usr/bin/env bash
# Checks the data files an installed program brings, as the desktop's own tools read them.
# Usage: check-data.sh desktop|metainfo|man|completion|icons SOURCE_DATA_DIR BUILD_DATA_DIR
set -euo pipefail
check=$1 src=$2 bin=$3
id=io.brevant.Tool
build=$(dirname "$bin")
fail() { echo "FAIL: $*" >&2; exit 1; }

# The long options a program's --help names.
help_options() { "$1" --help | grep -o -- '--[a-z][a-z-]*' | sort -u; }

case $check in
desktop)
  out=$(desktop-file-validate "$src/$id.desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate is not clean: $out"
  grep -qx "Icon=$id" "$src/$id.desktop" || fail "Icon= is not $id"
  grep -qx "Exec=brevant-tool" "$src/$id.desktop" || fail "Exec= is not brevant-tool"
  ;;
metainfo)
  file=$src/$id.metainfo.xml
  out=$(appstreamcli validate --no-net --explain "$file" 2>&1) || fail "appstreamcli: $out"
  ! grep -E '^[EWI]: ' <<<"$out" || fail "appstreamcli reports the lines above"
  grep -q "<id>$id</id>" "$file" || fail "the component id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$file" \
    || fail "the launchable is not $id.desktop"
  grep -q '<screenshot type="default">' "$file" || fail "no default screenshot"
  ;;
man)
  for page in brevant-find brevant-tool; do
    roff=$bin/man/$page.1
    [ -f "$roff" ] && [ -f "$roff.gz" ] || fail "$page.1 was not built"
    warnings=$(groff -man -ww -z -Tutf8 "$roff" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
    grep -q '^\.SH EXIT STATUS' "$roff" || fail "$page.1 has no EXIT STATUS section"
    gzip -dc "$roff.gz" | cmp -s - "$roff" || fail "$page.1.gz is not $page.1"
    # No time stamp in the gzip header (bytes 4..7), so the package builds the same twice.
    [ "$(od -An -tx1 -j4 -N4 "$roff.gz" | tr -d ' \n')" = 00000000 ] \
      || fail "$page.1.gz carries a time stamp"
    program=$build/app/$page
    [ "$page" = brevant-find ] && program=$build/cli/$page
    # roff writes each minus as \-; compare with them read as plain minus signs.
    plain=$(sed 's/\\-/-/g' "$roff")
    for option in $(help_options "$program"); do
      grep -qF -- "$option" <<<"$plain" || fail "$page.1 does not describe $option"
    done
  done
  ;;
completion)
  file=$src/completion/brevant-find
  bash -n "$file" || fail "the completion does not parse"
  for option in $(help_options "$build/cli/brevant-find"); do
    grep -qF -- "$option" "$file" || fail "the completion does not offer $option"
  done
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  touch "$dir/ok.bmp" "$dir/shot.png" "$dir/notes.txt"
  # What the completion offers for a command line, the cursor at its end.
  offers() {
    (
      cd "$dir"
      # shellcheck disable=SC1091
      source /usr/share/bash-completion/bash_completion
      # shellcheck disable=SC1090
      source "$file"
      COMP_LINE=$1
      COMP_POINT=${#COMP_LINE}
      read -r -a COMP_WORDS <<<"$COMP_LINE"
      [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _brevant_find brevant-find "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
    )
  }
  expect() {
    local got
    got=$(offers "$1")
    [ "$got" = "$2" ] || fail "completing \"$1\": got \"$got\", want \"$2\""
  }
  expect "brevant-find " "image text "
  expect "brevant-find --" "--help --version "
  expect "brevant-find image " "ok.bmp shot.png "
  expect "brevant-find image ok.bmp --in " "ok.bmp shot.png "
  expect "brevant-find image ok.bmp --format " "json lines text "
  expect "brevant-find image ok.bmp --t" "--transparent "
  expect "brevant-find text Save --f" "--first --font --format "
  expect "brevant-find text Save --font " ""
  ;;
icons)
  for size in 16 22 24 32 48 64 128 256; do
    png=$bin/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "no ${size}x$size icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "$png is not ${size}x$size"
  done
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "$check: ok"
