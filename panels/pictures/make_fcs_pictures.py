#!/usr/bin/env python3
"""Draws the pictures of the flight-control tabs into PNG files beside this
script; the build turns each file into a byte array (see the panels'
CMakeLists.txt).

Every picture is drawn here from lines, boxes and a 5 x 7 capital-letter font
(no outside artwork) and stored as PNG data:
  - "lqr_legend.gif": the legend of the LQR gain chart's three marker kinds;
  - "TARN_schemat.gif": the basic flight control system;
  - "pilot_pitch_ctrl.gif", "pilot_roll_ctrl.gif", "pilot_yaw_ctrl.gif": the
    pilot model of each channel;
  - "SAS_system.gif": stability augmentation and actuators.
The names are the ones the tabs know the pictures by; the data are PNG.
Run from the repository root: python3 panels/pictures/make_fcs_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# 5 x 7 glyphs, one byte per column, bit 0 the top row.
FONT = {
    'A': (0x7E, 0x11, 0x11, 0x11, 0x7E), 'B': (0x7F, 0x49, 0x49, 0x49, 0x36),
    'C': (0x3E, 0x41, 0x41, 0x41, 0x22), 'D': (0x7F, 0x41, 0x41, 0x22, 0x1C),
    'E': (0x7F, 0x49, 0x49, 0x49, 0x41), 'F': (0x7F, 0x09, 0x09, 0x09, 0x01),
    'G': (0x3E, 0x41, 0x49, 0x49, 0x7A), 'H': (0x7F, 0x08, 0x08, 0x08, 0x7F),
    'I': (0x00, 0x41, 0x7F, 0x41, 0x00), 'J': (0x20, 0x40, 0x41, 0x3F, 0x01),
    'K': (0x7F, 0x08, 0x14, 0x22, 0x41), 'L': (0x7F, 0x40, 0x40, 0x40, 0x40),
    'M': (0x7F, 0x02, 0x0C, 0x02, 0x7F), 'N': (0x7F, 0x04, 0x08, 0x10, 0x7F),
    'O': (0x3E, 0x41, 0x41, 0x41, 0x3E), 'P': (0x7F, 0x09, 0x09, 0x09, 0x06),
    'Q': (0x3E, 0x41, 0x51, 0x21, 0x5E), 'R': (0x7F, 0x09, 0x19, 0x29, 0x46),
    'S': (0x46, 0x49, 0x49, 0x49, 0x31), 'T': (0x01, 0x01, 0x7F, 0x01, 0x01),
    'U': (0x3F, 0x40, 0x40, 0x40, 0x3F), 'V': (0x1F, 0x20, 0x40, 0x20, 0x1F),
    'W': (0x3F, 0x40, 0x38, 0x40, 0x3F), 'X': (0x63, 0x14, 0x08, 0x14, 0x63),
    'Y': (0x07, 0x08, 0x70, 0x08, 0x07), 'Z': (0x61, 0x51, 0x49, 0x45, 0x43),
    '0': (0x3E, 0x51, 0x49, 0x45, 0x3E), '1': (0x00, 0x42, 0x7F, 0x40, 0x00),
    '2': (0x42, 0x61, 0x51, 0x49, 0x46), '3': (0x21, 0x41, 0x45, 0x4B, 0x31),
    '4': (0x18, 0x14, 0x12, 0x7F, 0x10), '5': (0x27, 0x45, 0x45, 0x45, 0x39),
    '6': (0x3C, 0x4A, 0x49, 0x49, 0x30), '7': (0x01, 0x71, 0x09, 0x05, 0x03),
    '8': (0x36, 0x49, 0x49, 0x49, 0x36), '9': (0x06, 0x49, 0x49, 0x29, 0x1E),
    '-': (0x08, 0x08, 0x08, 0x08, 0x08), '+': (0x08, 0x08, 0x3E, 0x08, 0x08),
    '/': (0x20, 0x10, 0x08, 0x04, 0x02), '(': (0x00, 0x1C, 0x22, 0x41, 0x00),
    ')': (0x00, 0x41, 0x22, 0x1C, 0x00), '.': (0x00, 0x60, 0x60, 0x00, 0x00),
    ':': (0x00, 0x36, 0x36, 0x00, 0x00), '=': (0x14, 0x14, 0x14, 0x14, 0x14),
    '*': (0x14, 0x08, 0x3E, 0x08, 0x14), ',': (0x00, 0x50, 0x30, 0x00, 0x00),
    ' ': (0, 0, 0, 0, 0),
}

WHITE = (255, 255, 255)
PAPER = (250, 248, 240)
INK = (20, 20, 30)
BLUE = (30, 60, 150)
BLOCK = (225, 235, 250)
SUM = (250, 230, 210)


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [list(bg) * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            row = self.px[y]
            row[3 * x:3 * x + 3] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.set(x + dx - width // 2, y + dy - width // 2, c)

    def rect(self, x, y, w, h, c, fill=None, width=2):
        if fill:
            self.fill(x, y, x + w, y + h, fill)
        self.line(x, y, x + w, y, c, width)
        self.line(x, y + h, x + w, y + h, c, width)
        self.line(x, y, x, y + h, c, width)
        self.line(x + w, y, x + w, y + h, c, width)

    def arrow(self, x0, y0, x1, y1, c=INK):
        self.line(x0, y0, x1, y1, c, 2)
        a = math.atan2(y1 - y0, x1 - x0)
        for s in (-1, 1):
            self.line(x1, y1, x1 - 9 * math.cos(a + s * 0.45), y1 - 9 * math.sin(a + s * 0.45), c, 2)

    def circle(self, cx, cy, r, c, fill=None):
        if fill:
            for y in range(-r, r + 1):
                for x in range(-r, r + 1):
                    if x * x + y * y <= r * r:
                        self.set(cx + x, cy + y, fill)
        for i in range(8 * r):
            a = 2 * math.pi * i / (8 * r)
            self.set(cx + r * math.cos(a), cy + r * math.sin(a), c)

    def text(self, x, y, s, c=INK, scale=2):
        for ch in s.upper():
            cols = FONT.get(ch, FONT[' '])
            for i, col in enumerate(cols):
                for j in range(7):
                    if col >> j & 1:
                        self.fill(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, c)
            x += 6 * scale

    def text_centre(self, cx, cy, s, c=INK, scale=2):
        self.text(cx - len(s) * 3 * scale + scale // 2, cy - 7 * scale // 2, s, c, scale)

    def block(self, x, y, w, h, lines, fill=BLOCK, scale=2):
        self.rect(x, y, w, h, BLUE, fill)
        top = y + h / 2 - (len(lines) - 1) * 9 * scale / 2
        for i, s in enumerate(lines):
            self.text_centre(x + w / 2, top + i * 9 * scale, s, INK, scale)

    def junction(self, cx, cy):
        self.circle(cx, cy, 10, BLUE, SUM)
        self.text_centre(cx, cy, '+', INK, 2)

    def png(self):
        raw = b''.join(b'\x00' + bytes(row) for row in self.px)

        def chunk(tag, data):
            c = struct.pack('>I', len(data)) + tag + data
            return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
        head = struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', zlib.compress(raw, 9)) +
                chunk(b'IEND', b''))


def legend():
    c = Canvas(215, 115, WHITE)
    c.rect(1, 1, 212, 112, INK, None, 1)
    rows = [((0, 0, 0), 'circle', 'TRIMMED'), ((0, 160, 0), 'triangle', 'LOW THRUST'),
            ((220, 0, 0), 'plus', 'NOT TRIMMED')]
    for i, (colour, kind, name) in enumerate(rows):
        y = 22 + 34 * i
        if kind == 'circle':
            c.circle(24, y, 8, colour)
            c.circle(24, y, 7, colour)
        elif kind == 'triangle':
            c.line(16, y + 7, 32, y + 7, colour, 2)
            c.line(16, y + 7, 24, y - 8, colour, 2)
            c.line(32, y + 7, 24, y - 8, colour, 2)
        else:
            c.line(15, y, 33, y, colour, 3)
            c.line(24, y - 9, 24, y + 9, colour, 3)
        c.text(46, y - 7, name, INK, 2)
    return c


def basic_schema():
    c = Canvas(728, 550, PAPER)
    c.text_centre(364, 26, 'BASIC FLIGHT CONTROL SYSTEM', INK, 3)
    channels = [(['STICK', 'PITCH'], 'ELEVATOR'), (['STICK', 'ROLL'], 'AILERONS'), (['PEDALS'], 'RUDDER')]
    for i, (source, surface) in enumerate(channels):
        y = 90 + 140 * i
        c.block(10, y, 110, 56, source)
        c.arrow(120, y + 28, 150, y + 28)
        c.block(150, y, 130, 56, ['Y = A*X+B'])
        c.arrow(280, y + 28, 310, y + 28)
        c.block(310, y, 110, 56, ['SIN CORR', 'S'])
        c.arrow(420, y + 28, 450, y + 28)
        c.block(450, y, 110, 56, ['LAG', '1/(TS+1)'])
        c.arrow(560, y + 28, 590, y + 28)
        c.block(590, y, 128, 56, [surface])
        c.text(160, y + 64, 'GEARING', BLUE, 2)
    c.block(190, 480, 350, 50, ['DEFLECTION = LAG(S, A*X+B)'], (240, 240, 220))
    return c


def pilot_channel(axis, signal):
    c = Canvas(455, 220, PAPER)
    c.text(10, 8, 'PILOT MODEL - ' + axis, INK, 2)
    c.text(10, 100, 'E', INK, 2)
    c.arrow(26, 106, 50, 106)
    c.block(50, 76, 84, 60, ['DELAY', 'TD'])
    c.arrow(134, 106, 156, 106)
    c.block(156, 60, 120, 92, ['K2(T3 S+1)', '-----', '(T2 S+1)'], BLOCK, 2)
    c.arrow(276, 106, 296, 106)
    c.block(296, 76, 106, 60, ['1/', '(T1 S+1)'])
    c.arrow(402, 106, 418, 106)
    c.junction(428, 106)
    c.block(320, 165, 108, 46, ['REMNANT', 'W,OM,ZETA'], (235, 245, 230), 1)
    c.arrow(428, 165, 428, 117)
    c.text(300, 34, signal, BLUE, 2)
    c.text(156, 158, 'ADAPTIVE', BLUE, 1)
    c.text(50, 142, 'MOTORIC', BLUE, 1)
    return c


def sas_schema():
    c = Canvas(685, 480, PAPER)
    c.text_centre(342, 22, 'STABILITY AUGMENTATION AND ACTUATORS', INK, 2)
    rows = [('Q', 'KSQ', 'RANGE E', 'KAE', 'TAUAE', 'ELEVATOR'),
            ('P', 'KSP/(TSP S+1)', 'RANGE A', 'KAA', 'TAUAA', 'AILERONS'),
            ('R', 'KSR/(TSR S+1)', 'RANGE R', 'KAR', 'TAUAR', 'RUDDER')]
    for i, (rate, law, limit, gain, tau, surface) in enumerate(rows):
        y = 60 + 140 * i
        c.text(14, y + 30, rate, INK, 3)
        c.arrow(36, y + 40, 60, y + 40)
        c.block(60, y + 12, 170, 56, [law])
        c.arrow(230, y + 40, 256, y + 40)
        c.block(256, y + 12, 100, 56, ['LIMIT', limit], (240, 240, 220), 1)
        c.arrow(356, y + 40, 380, y + 40)
        c.junction(392, y + 40)
        c.text(370, y - 6, 'PILOT', BLUE, 1)
        c.arrow(392, y + 2, 392, y + 29)
        c.arrow(402, y + 40, 428, y + 40)
        c.block(428, y + 12, 130, 56, [gain + '/', '(' + tau + ' S+1)'], BLOCK, 1)
        c.arrow(558, y + 40, 580, y + 40)
        c.block(580, y + 12, 98, 56, [surface], BLOCK, 1)
    return c


def main():
    pictures = [
        ('lqr_legend.png', legend()),
        ('ctrl_schema.png', basic_schema()),
        ('pilot_pitch.png', pilot_channel('PITCH', 'THETA ERROR')),
        ('pilot_roll.png', pilot_channel('ROLL', 'PHI ERROR')),
        ('pilot_yaw.png', pilot_channel('YAW', 'PSI ERROR')),
        ('sas_schema.png', sas_schema()),
    ]
    for name, canvas in pictures:
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(canvas.png())


if __name__ == '__main__':
    main()
