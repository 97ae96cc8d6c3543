#!/usr/bin/env bash
# Smoothed text drawn by ImageMagick (DejaVu Sans, 13 points) for the text matcher's tests: a
# picture, flat above and shaded below, and the coverage of two texts as the same renderer draws
# them, white on black. Run from this folder; the files are kept, so the tests need neither.
set -euo pipefail
convert -size 200x30 xc:'#D8D8D8' -size 200x30 gradient:'#F0F0F0-#B8B8D0' -append \
  -font DejaVu-Sans -pointsize 13 \
  -fill black -draw "text 10,20 'Hello world'" \
  -fill '#204080' -draw "text 110,20 'Hello world'" \
  -fill black -draw "text 10,50 'Other words, Hello'" \
  -type TrueColor BMP3:smoothed.bmp
for t in 'Hello world' 'Hello'; do
  convert -size 200x30 xc:black -font DejaVu-Sans -pointsize 13 \
    -fill white -draw "text 10,20 '$t'" -crop 80x14+8+8 +repage \
    -type TrueColor "BMP3:coverage_${t// /_}.bmp"
done
