#!/usr/bin/env bash
# Makes docs/main-window.png: the program on a private X server with a calculator's window as
# its screenshot, zoomed 2x, a pattern cut and found, the magnifier and the status bar shown.
# Usage: bash scripts/main-window-picture.sh [BUILD_DIR]   (needs xcalc, xdotool, ImageMagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${BREVANT_PICTURE_SESSION:-}" ]; then
  BREVANT_PICTURE_SESSION=1 QT_QPA_PLATFORM=xcb exec bash "$root/scripts/x11-session.sh" \
    bash "$0" "$build"
fi
home=$(mktemp -d)
trap 'kill ${tool:-} 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config
win() { xdotool search --onlyvisible --name "^$1\$" | head -1; }
xcalc -geometry 260x340+900+640 >/dev/null 2>&1 &
calc=$!
id=$(xdotool search --sync --onlyvisible --class xcalc | head -1)
sleep 1
import -window "$id" "$home/calc.png"
convert "$home/calc.png" BMP3:"$home/1a.bmp"
kill $calc
"$build/app/brevant-tool" >/dev/null 2>&1 &
tool=$!
sleep 2.5
xdotool windowmove "$(win Text)" 1040 60
xdotool windowmove "$(win 'Image Search')" 800 60
xdotool windowmove "$(win 'Search rectangle')" 800 330
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name 'Brevant Tool' | head -1)"
sleep 0.5
# Window > Tile, then Ctrl++ (2x); Hide the search rectangle's marks.
xdotool mousemove 157 27 click 1 && sleep 0.5 && xdotool mousemove 175 50 click 1 && sleep 0.5
xdotool key ctrl+plus && sleep 0.5
xdotool mousemove 997 417 click 1 && sleep 0.3
# Cut the "7" key, Find it with the image tool.
xdotool mousemove 133 547 mousedown 1 && sleep 0.2
xdotool mousemove 180 570 && sleep 0.1 && xdotool mousemove 224 592 && sleep 0.2
xdotool mouseup 1 && sleep 0.3
xdotool mousemove 841 98 click 1 && sleep 0.8
# View > Show magnifier, beside the tools; the pointer over the found key.
xdotool mousemove 105 27 click 1 && sleep 0.5 && xdotool mousemove 164 182 click 1 && sleep 0.5
xdotool windowmove "$(win Magnifier)" 800 470 && sleep 0.3
xdotool mousemove 176 566 && sleep 0.2 && xdotool mousemove 177 567 && sleep 0.5
import -window root "$root/docs/main-window.png"
echo "wrote docs/main-window.png"
