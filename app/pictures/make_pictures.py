#!/usr/bin/env python3
"""Draws the pictures compiled into TARN into image files beside this script;
the build turns each file into a byte array (see app/CMakeLists.txt).

Every picture is drawn here from simple shapes (no outside artwork):
  - background.png: the main window's background, 1440 x 1024;
  - icon.png: the window icon, 32 x 32 (compiled in as raw RGB);
  - about.png: the About picture, 259 x 154 (compiled in as raw RGB);
  - step1.jpg, step2.jpg, step3.jpg: the step-function pictures of the
    test-flight dialog, 40 x 40 JPEG (libjpeg, quality 85).
Run from the repository root: python3 app/pictures/make_pictures.py
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def inside(poly, x, y):
    c = False
    n = len(poly)
    j = n - 1
    for i in range(n):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def aircraft(cx, cy, s):
    """Outline of a delta-wing aircraft seen from above, nose up."""
    pts = [(0, -1.0), (0.07, -0.75), (0.09, -0.2), (0.62, 0.32), (0.62, 0.42),
           (0.10, 0.30), (0.10, 0.62), (0.30, 0.80), (0.30, 0.88), (0.0, 0.80)]
    right = [(cx + x * s, cy + y * s) for x, y in pts]
    left = [(cx - x * s, cy + y * s) for x, y in reversed(pts[1:-1])]
    return right + left


def scene(w, h, plane_scale):
    sky_top, sky_low = (18, 42, 92), (120, 160, 205)
    ground_hi, ground_lo = (70, 88, 60), (34, 44, 30)
    horizon = int(h * 0.62)
    poly = aircraft(w * 0.5, h * 0.42, plane_scale)
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    bx0, bx1, by0, by1 = min(xs), max(xs), min(ys), max(ys)
    rows = []
    for y in range(h):
        if y < horizon:
            base = lerp(sky_top, sky_low, y / horizon)
        else:
            base = lerp(ground_hi, ground_lo, (y - horizon) / max(1, h - horizon))
        row = [base] * w
        if by0 <= y <= by1:
            for x in range(int(bx0), int(bx1) + 1):
                if 0 <= x < w and inside(poly, x + 0.5, y + 0.5):
                    row[x] = (230, 232, 236)
        rows.append(row)
    return rows


def png_bytes(rows):
    h = len(rows)
    w = len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for p in row:
            raw.extend(p)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def rgb_bytes(rows):
    out = bytearray()
    for row in rows:
        for p in row:
            out.extend(p)
    return bytes(out)


def step_picture(kind, n=40):
    """White square with a black time history: step, single pulse, doublet."""
    rows = [[(255, 255, 255)] * n for _ in range(n)]
    mid = n // 2
    hi, lo = n // 4, 3 * n // 4

    def level(x):
        if kind == 0:
            return hi if x >= n // 3 else mid
        if kind == 1:
            return hi if n // 3 <= x < 2 * n // 3 else mid
        if x < n // 4 or x >= 3 * n // 4:
            return mid
        return hi if x < n // 2 else lo

    prev = level(2)
    for x in range(2, n - 2):
        y = level(x)
        for yy in range(min(y, prev), max(y, prev) + 1):
            rows[yy][x] = (0, 0, 0)
            rows[yy][x - 1] = (0, 0, 0)
        prev = y
    for x in range(2, n - 2):
        rows[mid][x] = (150, 150, 150) if rows[mid][x] != (0, 0, 0) else (0, 0, 0)
    return rows


ENCODER = r"""
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
int main(int argc, char** argv) {
  int w = atoi(argv[1]), h = atoi(argv[2]);
  unsigned char* rgb = malloc((size_t)w * h * 3);
  if (fread(rgb, 3, (size_t)w * h, stdin) != (size_t)w * h) return 1;
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, stdout);
  c.image_width = w; c.image_height = h; c.input_components = 3; c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = rgb + (size_t)c.next_scanline * w * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  return 0;
}
"""


def jpeg_bytes(rows):
    h = len(rows)
    w = len(rows[0])
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "enc.c")
        exe = os.path.join(tmp, "enc")
        with open(src, "w") as f:
            f.write(ENCODER)
        subprocess.run(["cc", "-O1", src, "-o", exe, "-ljpeg"], check=True)
        done = subprocess.run([exe, str(w), str(h)], input=rgb_bytes(rows), stdout=subprocess.PIPE,
                              check=True)
        return done.stdout


def main():
    files = [
        ("background.png", png_bytes(scene(1440, 1024, 250))),
        ("icon.png", png_bytes(scene(32, 32, 13))),
        ("about.png", png_bytes(scene(259, 154, 60))),
        ("step1.jpg", jpeg_bytes(step_picture(0))),
        ("step2.jpg", jpeg_bytes(step_picture(1))),
        ("step3.jpg", jpeg_bytes(step_picture(2))),
    ]
    for name, data in files:
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
