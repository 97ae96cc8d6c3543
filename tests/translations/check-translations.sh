#!/usr/bin/env bash
# The programs' texts as translators get them.
#   check-translations.sh texts SOURCE_DIR LUPDATE [LUPDATE_OPTION]... -- FOLDER...
#     lupdate finds the designed texts of both programs, in the contexts they are looked up
#     in (a tr() whose class lacks Q_OBJECT would be extracted under a context no
#     translation is ever found for).
#   check-translations.sh load LRELEASE BREVANT_FIND
#     a translation beside the program is used for the user's locale, English otherwise.
# Exit 77 (skipped) when the Qt tool is not installed.
set -euo pipefail
mode=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ "$mode" = texts ]; then
  src=$1 lupdate=$2
  shift 2
  if [ ! -x "$lupdate" ]; then
    echo "SKIPPED: lupdate is not installed (Debian package qt6-l10n-tools)"
    exit 77
  fi
  options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  cd "$src"
  "$lupdate" "${options[@]}" "$@" -ts "$tmp/texts.ts" >"$tmp/out" 2>&1 || {
    cat "$tmp/out"; exit 1; }
  if grep -E "lacks Q_OBJECT|Cannot invoke tr|Discarding unconsumed" "$tmp/out"; then
    echo "FAIL: lupdate cannot place these texts in a context"
    exit 1
  fi
  # context<TAB>source, one a line, with the XML entities undone.
  python3 - "$tmp/texts.ts" >"$tmp/texts" <<'PY'
import sys, xml.etree.ElementTree as ET
for c in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = c.findtext("name")
    for m in c.iter("message"):
        if m.findtext("translation"):
            sys.exit("a template has no translations: " + m.findtext("source"))
        print(name + "\t" + m.findtext("source").replace("\n", "\\n"))
PY
  status=0
  while IFS= read -r want; do
    grep -qxF -- "$want" "$tmp/texts" || { echo "FAIL: not extracted: $want"; status=1; }
  done <<'WANT'
TfmChild	There are no bitmaps in clipboard.
TfmMain	Brevant Tool (Copy active window - Shift-F9)
TfmMain	Open from file...
ToolPositions	Failed to set data for '%1'
TfmTextSearch	Only first founded
TfmTextSearch	Get font
TfmImageSearch	Transparent color:
TfmSearchRect	Get rectangle
TfmShowText	Font settings string
TApplication	Unknown error
platform	Cannot open clipboard
brevant-find	missing command: image or text (see --help)
brevant-find	pattern file is empty
brevant-tool	unknown argument "%1" (see --help)
WANT
  # Interfaces are no texts to translate.
  while IFS= read -r unwanted; do
    if grep -qP -- "\t\Q$unwanted\E$" "$tmp/texts"; then
      echo "FAIL: extracted, though it is an interface: $unwanted"; status=1
    fi
  done <<'NOT'
TextToolX
fmMain
Quillon
Tahoma=TA
--rect
NOT
  [ $status -eq 0 ] && echo "$(wc -l <"$tmp/texts") texts extracted"
  exit $status
fi

if [ "$mode" = load ]; then
  lrelease=$1 find=$2
  if [ ! -x "$lrelease" ]; then
    echo "SKIPPED: lrelease is not installed (Debian package qt6-l10n-tools)"
    exit 77
  fi
  cat >"$tmp/brevant-tool_de.ts" <<'TS'
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>brevant-find</name>
    <message>
        <source>missing command: image or text (see --help)</source>
        <translation>Befehl fehlt: image oder text (siehe --help)</translation>
    </message>
</context>
</TS>
TS
  "$lrelease" -silent "$tmp/brevant-tool_de.ts" -qm "$tmp/brevant-tool_de.qm"
  run() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES "$@" "$find" --first 2>&1 >/dev/null || true; }
  got=$(run LANG=de_DE.UTF-8 BREVANT_TRANSLATIONS="$tmp")
  want="brevant-find: Befehl fehlt: image oder text (siehe --help)"
  [ "$got" = "$want" ] || { echo "FAIL: German: got '$got', want '$want'"; exit 1; }
  got=$(run LANG=C.UTF-8 BREVANT_TRANSLATIONS="$tmp")
  want="brevant-find: missing command: image or text (see --help)"
  [ "$got" = "$want" ] || { echo "FAIL: English: got '$got', want '$want'"; exit 1; }
  echo "translation loaded for de, English otherwise"
  exit 0
fi
echo "unknown mode $mode" >&2
exit 2
