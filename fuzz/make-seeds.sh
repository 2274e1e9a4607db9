#!/usr/bin/env bash
# make-seeds.sh [BUILD_DIR] - writes the fuzz targets' seed corpora into
# BUILD_DIR/fuzz/seeds/<target>/ from our own data: the demo data set that
# make-demo-data wrote (BUILD_DIR/share/screen-guide/demo-data), small files made here, and what
# gfx-convert makes of them. Nothing is kept in the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build-fuzz}
DATA=$BUILD_DIR/share/screen-guide/demo-data
CONVERT=$BUILD_DIR/bin/gfx-convert
GUIDE=$BUILD_DIR/bin/screen-guide
SEEDS=$BUILD_DIR/fuzz/seeds
ROM_FONT=${GUIDE_ROM_FONT_PSF:-/usr/share/consolefonts/default8x9.psf.gz}

if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
if [[ ! -f $DATA/SCREEN.TSC || ! -x $CONVERT || ! -x $GUIDE ]]; then
  echo "make-seeds.sh: $DATA, $CONVERT or $GUIDE missing: build the fuzz tree first (ninja -C $BUILD_DIR fuzz_all)" >&2
  exit 1
fi

rm -rf "$SEEDS"
for target in picture_loaders show_picture_file load_font guide_startup psf png png_colours image_import picture_formats script help_texts; do
  mkdir -p "$SEEDS/${target}_fuzz"
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Small pictures of our own: a 3x2 Sprite, the same with a palette, a screen with one.
printf '\x02\x00\x01\x00\x01\x02\x03\x04\x05\x06' >"$WORK/S.TIM"
cat "$WORK/S.TIM" "$DATA/KURZ.TPA" >"$WORK/S.TPI"
cat "$DATA/SCREEN.TSC" "$DATA/STD.TPA" >"$WORK/S.TPS"
# A 1x1 font: glyph k is one byte, ink for odd k.
{
  printf '\x01\x00\x01\x00'
  for ((k = 0; k < 256; k++)); do printf "\\x0$((k % 2))"; done
} >"$WORK/one.tf8"

for target in picture_loaders show_picture_file picture_formats; do
  dir=$SEEDS/${target}_fuzz
  cp "$WORK/S.TIM" "$WORK/S.TPI" "$DATA/ROLLE.TIM" "$DATA/STD.TPA" "$DATA/SCREEN.TSC" "$dir/"
  cp "$WORK/S.TPS" "$dir/S.TPS"
done
cp "$DATA/tt.tf8" "$WORK/one.tf8" "$SEEDS/picture_formats_fuzz/"
cp "$DATA/tt.tf8" "$WORK/one.tf8" "$SEEDS/load_font_fuzz/"

# PSF: the console font the ROM table comes from, packed and unpacked, and
# the PSF 2 that our .tf8 would be as a console font (made by hand: 8x9).
cp "$ROM_FONT" "$SEEDS/psf_fuzz/rom.psf.gz"
gzip -dc "$ROM_FONT" >"$SEEDS/psf_fuzz/rom.psf"
{
  printf '\x72\xb5\x4a\x86\x00\x00\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00'
  printf '\x00\x01\x00\x00\x09\x00\x00\x00\x09\x00\x00\x00\x08\x00\x00\x00'
  head -c $((256 * 9)) /dev/zero | tr '\0' '\125'
} >"$SEEDS/psf_fuzz/psf2-8x9.psf"

# PNG: what gfx-convert makes of the small pictures, a palette and a font.
"$CONVERT" "$WORK/S.TPI" "$SEEDS/png_fuzz/sprite.png"
"$CONVERT" "$DATA/STD.TPA" "$SEEDS/png_fuzz/swatch.png"
"$CONVERT" "$WORK/one.tf8" "$SEEDS/png_fuzz/sheet.png"
"$CONVERT" "$DATA/B5.TSC" "$SEEDS/png_fuzz/screen.png"

# Colour PNGs: every colour type and depth gfx-convert's colour reader
# expands, one interlaced, one with a palette and tRNS, one with more
# colours than a palette holds; written by Python's zlib (python3).
cp "$SEEDS/png_fuzz/sprite.png" "$SEEDS/png_colours_fuzz/"
if ! command -v python3 >/dev/null; then
  echo "make-seeds.sh: no python3 (Debian package python3): png_colours_fuzz gets the palette PNG only" >&2
else
python3 - "$SEEDS/png_colours_fuzz" <<'PYTHON'
import struct, sys, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(name, width, height, colour_type, depth, sample, interlace=0, extra=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    rows = b""
    for x0, y0, dx, dy in passes if interlace else [(0, 0, 1, 1)]:
        for y in range(y0, height, dy):
            bits = "".join(format(sample(x, y, c) % (1 << depth), "0%db" % depth)
                           for x in range(x0, width, dx) for c in range(channels))
            if bits:
                bits += "0" * (-len(bits) % 8)
                rows += bytes([y % 5]) + int(bits, 2).to_bytes(len(bits) // 8, "big")
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    with open(sys.argv[1] + "/" + name, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

wave = lambda x, y, c: x * 7 + y * 13 + c * 50
for depth in (1, 2, 4, 8, 16):
    png("grey%d.png" % depth, 9, 5, 0, depth, wave)
for depth in (8, 16):
    png("grey-alpha%d.png" % depth, 6, 4, 4, depth, lambda x, y, c: (x * 40 if c else y * 60))
    png("rgb%d.png" % depth, 7, 3, 2, depth, wave)
    png("rgba%d.png" % depth, 5, 5, 6, depth, lambda x, y, c: (x * 60 if c == 3 else wave(x, y, c)))
png("rgb-interlaced.png", 11, 9, 2, 8, wave, interlace=1)
png("grey-trns.png", 4, 4, 0, 8, wave, extra=chunk(b"tRNS", b"\x00\x07"))
png("palette-trns.png", 8, 2, 3, 4, lambda x, y, c: x + y,
    extra=chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", b"\x00\x80\xff"))
png("many-colours.png", 20, 20, 2, 8, lambda x, y, c: (x * 20 + y * 7 + c * 90) * (c + 1))
PYTHON
  # A palette PNG with tRNS for the palette reader too.
  cp "$SEEDS/png_colours_fuzz/palette-trns.png" "$SEEDS/png_fuzz/"
fi

# Images of other formats for gfx-convert's image reader: the colour PNGs,
# a BMP and a GIF written here, and a JPEG, WebP and TIFF where ImageMagick's
# convert is installed (the first one on PATH may be another program).
cp "$SEEDS/png_colours_fuzz/"*.png "$SEEDS/image_import_fuzz/"
{
  # A 2x2 24-bit BMP: file header, info header, two rows of 2 pixels padded to 8 bytes.
  printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00'
  printf '\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00'
} >"$SEEDS/image_import_fuzz/2x2.bmp"
# A 1x1 GIF: header, screen with a 2-colour table, one image, LZW data.
printf 'GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;' \
  >"$SEEDS/image_import_fuzz/1x1.gif"
for im in $(type -ap convert); do
  if "$im" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
    for format in jpg webp tif; do
      "$im" -size 24x16 gradient:red-blue "$SEEDS/image_import_fuzz/gradient.$format" || true
    done
    break
  fi
done

# The guide: the twelve files in one input (fuzz/guide_parts.h). The
# pictures are cut to their first kilobyte, which keeps the seeds small; a
# short picture file is one of the cases the guide must take anyway.
guide_seed() {  # NAME HEADER_BYTES(printf escapes) [PICTURE_BYTES]
  local name=$1 header=$2 picture_bytes=${3:-1024} first=1 file
  {
    printf "$header"
    for file in tt.tf8 KURZ.TPA KURZ.TSC STD.TPA HLDPAL.TPA NEWGAME.TPA ROLLE.TIM \
                SCREEN.TSC SCREENHG.TSC B5.TSC HLDDEF.TSC NEWGAME.TSC; do
      ((first)) || printf '\nPART\n'
      first=0
      case $file in
        *.TSC) head -c "$picture_bytes" "$DATA/$file" ;;
        *) cat "$DATA/$file" ;;
      esac
    done
  } >"$SEEDS/guide_startup_fuzz/$name"
}
# Header: missing mask (2), actions (1), popup x, y, dismissal.
guide_seed plain '\x00\x00\x00\x00\x00\x00'
guide_seed popup-corner '\x00\x00\x01\xff\xff\x00'
guide_seed popup-page-popup '\x00\x00\x19\x80\x40\x01'
guide_seed back-and-popups '\x00\x00\x77\x10\xf0\x00'
guide_seed no-font-no-scroll '\x41\x00\x05\x80\x80\x00'
printf '"\\x0APART\\x0A"\n' >"$BUILD_DIR/fuzz/guide_startup.dict"

# Scripts: every command of the headless host once, and a typical session.
cat >"$SEEDS/script_fuzz/all-commands.txt" <<'SCRIPT'
wait 8500   # into the browser loop
move 200 150
press left
release left
click right 160 20
click middle
key esc
key a
key f10
key pgdn
snapshot shot.png
wait 100
SCRIPT
printf 'wait 8500
click left 239 63
wait 300
key space
wait 300
key esc
wait 500
' \
  >"$SEEDS/script_fuzz/session.txt"

for dir in "$SEEDS"/*; do echo "$(basename "$dir"): $(ls "$dir" | wc -l) seeds, $(du -sk "$dir" | cut -f1) KiB"; done

# Help texts: the guide's own, German and English, as it writes them, and
# small files of our own: the least it takes, and one with every statement
# in its several forms (comments, indents, CR LF, a byte order mark, an
# empty line, the longest line, characters of the code page beyond ASCII).
"$GUIDE" --export-help-texts "$SEEDS/help_texts_fuzz/de.txt"
"$GUIDE" --export-help-texts "$SEEDS/help_texts_fuzz/en.txt" --language en
printf 'help-texts 1\npage 0\npage 1\npage 2\npage 3\npage 4\n' >"$SEEDS/help_texts_fuzz/empty-pages.txt"
printf '\xef\xbb\xbf# by hand\r\nhelp-texts 1\r\n page 0\r\n\tregion 0 0 319 199\r\n  |\r\n  | 123456789012345678901\r\n| \xc3\xa4\xc2\xb0\xe2\x95\x94\xe2\x98\xba\r\npage 1\nregion 5 5 5 5\n|x\npage 2\npage 3\npage 4' \
  >"$SEEDS/help_texts_fuzz/by-hand.txt"
