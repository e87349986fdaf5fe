#!/bin/sh
# Rebuilds the JPEG fixtures of the decoder tests. Needs python3 and the
# libjpeg-turbo tools (cjpeg, djpeg); the tests themselves need neither.
set -e
cd "$(dirname "$0")"
python3 - <<'PY'
import math
def write(name, magic, w, h, pixel):
    data = bytearray()
    for y in range(h):
        for x in range(w):
            data += bytes(pixel(x, y))
    with open(name, "wb") as f:
        f.write(b"%s\n%d %d\n255\n" % (magic, w, h))
        f.write(data)
def colour(x, y):
    r = int(127 + 120 * math.sin(x / 5.0))
    g = int(255 * y / 20)
    b = (x * 7 + y * 3) % 256
    return (r, g, b)
def grey(x, y):
    return (int(127 + 100 * math.sin(x / 4.0) * math.cos(y / 3.0)),)
write("src_colour.ppm", b"P6", 33, 21, colour)
write("src_grey.pgm", b"P5", 35, 19, grey)
write("src_red.ppm", b"P6", 16, 16, lambda x, y: (255, 0, 0))
import random
random.seed(7)
noise = [random.randrange(12) for _ in range(96 * 80)]
write("src_noise.ppm", b"P6", 96, 80,
      lambda x, y: (int(120 + 100 * math.sin(x / 3.0 + y / 7.0)) + noise[y * 96 + x],
                    (x * 2 + noise[y * 96 + x]) % 256, int(128 + 90 * math.cos(y / 4.0))))
PY
enc() { out=$1; shift; cjpeg -outfile "$out" "$@"; }
enc grey.jpg -quality 90 src_grey.pgm
enc h1v1.jpg -quality 90 -sample 1x1 src_colour.ppm
enc h2v1.jpg -quality 90 -sample 2x1 src_colour.ppm
enc h1v2.jpg -quality 90 -sample 1x2 src_colour.ppm
enc h2v2.jpg -quality 90 -sample 2x2 src_colour.ppm
enc restart.jpg -quality 90 -sample 2x2 -restart 1B src_colour.ppm
enc progressive.jpg -quality 90 -sample 2x2 -progressive src_colour.ppm
enc progressive_h1v1_restart.jpg -quality 90 -sample 1x1 -progressive -restart 1B src_colour.ppm
enc progressive_grey.jpg -quality 90 -progressive src_grey.pgm
enc red.jpg -quality 95 -sample 1x1 src_red.ppm
enc large_restart.jpg -quality 95 -sample 1x1 -restart 1B src_noise.ppm
for f in grey h1v1 h2v1 h1v2 h2v2 restart progressive progressive_h1v1_restart progressive_grey large_restart; do
  djpeg -dct int -nosmooth -pnm -outfile "$f.pnm" "$f.jpg"
done
rm -f src_colour.ppm src_grey.pgm src_red.ppm src_noise.ppm
