#!/usr/bin/env python3
"""Draws the issue's four full-screen pictures and writes them into issue/.

Each picture is a 4007-byte file: the byte 0xFD, then the display segment,
offset and length as little-endian 16-bit words, then 25 rows of 80 cells,
each cell a code page 437 character byte and a colour attribute byte.

  python3 tools/make_images.py             write the pictures
  python3 tools/make_images.py --preview   also show them in a 24-bit terminal

The output is the same on every run: the only "random" scatter comes from a
fixed-seed generator of our own.
"""

import argparse
import math
import os
import struct
import sys

ROWS = 25
COLS = 80
PIXEL_ROWS = ROWS * 2  # a cell holds two pixels, one above the other
IMAGE_MARKER = 0xFD
DISPLAY_SEGMENT = 0xB800
DISPLAY_OFFSET = 0
DATA_BYTES = ROWS * COLS * 2
IMAGE_BYTES = 7 + DATA_BYTES

# The row the reader's menu bar is drawn on, 0-based here.
BAR_ROW = 1

FULL = 0xDB
LOWER = 0xDC
UPPER = 0xDF
LIGHT = 0xB0
MEDIUM = 0xB1
DARK = 0xB2
SQUARE = 0xFE
DOT = 0xFA
BULLET = 0xF9
SPACE = 0x20

(BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY, DARK_GREY, LIGHT_BLUE, LIGHT_GREEN,
 LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE) = range(16)
FIRST_BRIGHT = 8

# What the preview shows for each colour number.
RGB = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def attribute(fg, bg):
    # No blink bit: backgrounds are the eight dark colours only.
    assert 0 <= fg < 16 and 0 <= bg < FIRST_BRIGHT, (fg, bg)
    return fg | (bg << 4)


class Random:
    """A small linear congruential generator, so the scatter never changes."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % bound


class Screen:
    def __init__(self, fg=GREY, bg=BLACK):
        self.cells = [[(SPACE, attribute(fg, bg)) for _ in range(COLS)] for _ in range(ROWS)]

    def put(self, row, col, char, fg, bg=BLACK):
        if 0 <= row < ROWS and 0 <= col < COLS:
            self.cells[row][col] = (char, attribute(fg, bg))

    def text(self, row, col, string, fg, bg=BLACK):
        for k, letter in enumerate(string):
            self.put(row, col + k, ord(letter), fg, bg)

    def centred(self, row, string, fg, bg=BLACK):
        self.text(row, (COLS - len(string)) // 2, string, fg, bg)

    def char(self, row, col):
        return self.cells[row][col][0]

    def bg(self, row, col):
        return self.cells[row][col][1] >> 4

    def fill_row(self, row, char, fg, bg=BLACK):
        for col in range(COLS):
            self.put(row, col, char, fg, bg)

    def to_bytes(self):
        header = struct.pack('<BHHH', IMAGE_MARKER, DISPLAY_SEGMENT, DISPLAY_OFFSET, DATA_BYTES)
        body = bytes(b for line in self.cells for cell in line for b in cell)
        data = header + body
        assert len(data) == IMAGE_BYTES
        return data


class Pixels:
    """An 80 x 50 drawing surface of colour numbers, turned into half-block cells."""

    def __init__(self):
        self.dots = [[None] * COLS for _ in range(PIXEL_ROWS)]

    def set(self, x, y, colour):
        if 0 <= x < COLS and 0 <= y < PIXEL_ROWS:
            self.dots[y][x] = colour

    def get(self, x, y):
        if 0 <= x < COLS and 0 <= y < PIXEL_ROWS:
            return self.dots[y][x]
        return None

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour_at):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    colour = colour_at(x, y) if callable(colour_at) else colour_at
                    if colour is not None:
                        self.set(x, y, colour)

    def bitmap(self, rows, x0, y0, colour_at, slant=0):
        """Draws a glyph; a slant of n leans it right a column every n cell rows.

        The lean steps only between cells, so no cell splits across a step."""
        for dy, line in enumerate(rows):
            lean = ((len(rows) - 1 - dy) // 2) // slant if slant else 0
            for dx, mark in enumerate(line):
                if mark != '.':
                    x = x0 + dx + lean
                    self.set(x, y0 + dy, colour_at(x, y0 + dy))

    def covered(self, row, col):
        """How many of the cell's two pixels are drawn."""
        return (self.dots[2 * row][col] is not None) + (self.dots[2 * row + 1][col] is not None)

    def compose(self, screen):
        for row in range(ROWS):
            for col in range(COLS):
                top, bottom = self.dots[2 * row][col], self.dots[2 * row + 1][col]
                if top is None and bottom is None:
                    continue
                under = screen.bg(row, col)
                top = under if top is None else top
                bottom = under if bottom is None else bottom
                screen.put(row, col, *half_block(top, bottom))


def half_block(top, bottom):
    """The character, foreground and background that show two stacked pixels."""
    if top == bottom:
        if top < FIRST_BRIGHT:
            return SPACE, top, top
        return FULL, top, BLACK
    if bottom < FIRST_BRIGHT:
        return UPPER, top, bottom
    if top < FIRST_BRIGHT:
        return LOWER, bottom, top
    # Two bright colours in one cell cannot both be shown: the lower one is dimmed.
    return UPPER, top, bottom - FIRST_BRIGHT


# The logo letters, 12 pixels (6 rows) high.
BIG_FONT = {
    'V': [
        '###......###',
        '###......###',
        '###......###',
        '###......###',
        '.###....###.',
        '.###....###.',
        '..###..###..',
        '..###..###..',
        '...######...',
        '...######...',
        '....####....',
        '.....##.....',
    ],
    'O': [
        '..########..',
        '.##########.',
        '###......###',
        '###......###',
        '###......###',
        '###......###',
        '###......###',
        '###......###',
        '###......###',
        '###......###',
        '.##########.',
        '..########..',
    ],
    'R': [
        '##########..',
        '###########.',
        '###......###',
        '###......###',
        '###......###',
        '###########.',
        '##########..',
        '###...###...',
        '###....###..',
        '###.....###.',
        '###......###',
        '###......###',
    ],
    'N': [
        '#####....###',
        '#####....###',
        '######...###',
        '######...###',
        '###.###..###',
        '###.###..###',
        '###..###.###',
        '###..###.###',
        '###...######',
        '###...######',
        '###....#####',
        '###....#####',
    ],
    'E': [
        '###########',
        '###########',
        '###........',
        '###........',
        '###........',
        '#########..',
        '#########..',
        '###........',
        '###........',
        '###........',
        '###########',
        '###########',
    ],
}

# "#1", 8 pixels (4 rows) high.
SMALL_FONT = {
    '#': [
        '..##..##..',
        '..##..##..',
        '##########',
        '..##..##..',
        '..##..##..',
        '##########',
        '..##..##..',
        '..##..##..',
    ],
    '1': [
        '...###..',
        '..####..',
        '.#####..',
        '...###..',
        '...###..',
        '...###..',
        '...###..',
        '.#######',
    ],
}

LOGO_TEXT = 'VORNE'
LETTER_GAP = 3
LOGO_TOP = 14  # pixel row: the logo's cells are rows 8-13 on the screen


def word_width(word, font, gap):
    return sum(len(font[c][0]) for c in word) + gap * (len(word) - 1)


def draw_word(pixels, word, font, x0, y0, gap, colour_at, slant=0):
    x = x0
    for letter in word:
        pixels.bitmap(font[letter], x, y0, colour_at, slant)
        x += len(font[letter][0]) + gap
    return x


def logo_pixels(colour_at, slant=0, y0=LOGO_TOP):
    pixels = Pixels()
    width = word_width(LOGO_TEXT, BIG_FONT, LETTER_GAP)
    lean = ((len(BIG_FONT[LOGO_TEXT[0]]) - 1) // 2) // slant if slant else 0
    x0 = (COLS - width - lean) // 2
    draw_word(pixels, LOGO_TEXT, BIG_FONT, x0, y0, LETTER_GAP, colour_at, slant)
    return pixels


def menu_band(screen, band_fg=GREY, edge_fg=GREY, mark_fg=DARK_GREY):
    """Rows 1-3: a quiet grey band for the menu bar, with half-block edges."""
    screen.fill_row(BAR_ROW - 1, LOWER, edge_fg, BLACK)
    screen.fill_row(BAR_ROW, SPACE, band_fg, GREY)
    screen.fill_row(BAR_ROW + 1, UPPER, edge_fg, BLACK)
    # Small marks in the gaps between the bar's entries.
    for col in (2, 19, 32, 43, 52, 68, 77):
        screen.put(BAR_ROW, col, BULLET, mark_fg, GREY)


def scatter_stars(screen, rng, rows, count, keep_clear):
    kinds = [(DOT, DARK_GREY), (DOT, GREY), (BULLET, DARK_GREY), (BULLET, GREY),
             (ord('.'), LIGHT_BLUE), (ord('*'), WHITE), (0x0F, YELLOW)]
    weights = [6, 4, 3, 2, 2, 1, 1]
    pool = [kind for kind, weight in zip(kinds, weights) for _ in range(weight)]
    placed = 0
    while placed < count:
        row = rows[0] + rng.next(rows[1] - rows[0] + 1)
        col = rng.next(COLS)
        if keep_clear(row, col) or screen.char(row, col) != SPACE:
            continue
        char, fg = pool[rng.next(len(pool))]
        screen.put(row, col, char, fg, screen.bg(row, col))
        placed += 1


def near_logo(pixels, margin_cols, margin_rows):
    def test(row, col):
        for r in range(row - margin_rows, row + margin_rows + 1):
            for c in range(col - margin_cols, col + margin_cols + 1):
                if 0 <= r < ROWS and 0 <= c < COLS and pixels.covered(r, c):
                    return True
        return False
    return test


def signature(screen, text, fg=DARK_GREY, bg=BLACK):
    screen.text(ROWS - 1, COLS - len(text) - 1, text, fg, bg)


# ---------------------------------------------------------------- RX: the title logo

RX_RAMP = [WHITE, WHITE, WHITE, LIGHT_CYAN, LIGHT_CYAN, LIGHT_CYAN, CYAN, CYAN, CYAN,
           LIGHT_BLUE, LIGHT_BLUE, LIGHT_BLUE]


def skyline(screen, rng, top_row, base_row, keep_clear):
    """A row of night-time towers along the bottom, with a few lit windows."""
    pixels = Pixels()
    ground = base_row * 2
    tallest = ground - top_row * 2
    x = 0
    while x < COLS:
        width = 3 + rng.next(6)
        height = 2 + rng.next(tallest - 3)
        x1 = min(x + width, COLS) - 1
        pixels.rect(x, ground - height, x1, ground - 1, BLUE)
        mid = (x + x1) // 2
        if height >= tallest - 2 and not keep_clear((ground - height - 2) // 2, mid):
            pixels.rect(mid, ground - height - 2, mid, ground - height - 1, DARK_GREY)
        x += width + rng.next(2)
    pixels.compose(screen)
    for row in range(top_row, base_row):
        for col in range(COLS):
            if screen.bg(row, col) == BLUE and screen.char(row, col) == SPACE:
                pick = rng.next(10)
                if pick == 0:
                    screen.put(row, col, SQUARE, YELLOW, BLUE)
                elif pick == 1:
                    screen.put(row, col, DOT, BROWN, BLUE)
                elif pick == 2:
                    screen.put(row, col, DOT, LIGHT_CYAN, BLUE)


def water(screen, rng, rows):
    for row in rows:
        for col in range(COLS):
            pick = rng.next(7)
            if pick == 0:
                screen.put(row, col, LIGHT, LIGHT_BLUE, BLUE)
            elif pick == 1:
                screen.put(row, col, ord('~'), CYAN, BLUE)
            else:
                screen.put(row, col, SPACE, GREY, BLUE)


def draw_rx():
    screen = Screen()
    rng = Random(604418)
    menu_band(screen)
    logo = logo_pixels(lambda x, y: RX_RAMP[y - LOGO_TOP], slant=2)
    extrude(logo, 1, BLUE)
    logo.compose(screen)

    number = Pixels()
    number_top = 30
    number_ramp = [YELLOW, YELLOW, YELLOW, LIGHT_RED, LIGHT_RED, RED, RED, RED]
    width = word_width('#1', SMALL_FONT, 2)
    number_left = COLS - width - 8
    draw_word(number, '#1', SMALL_FONT, number_left, number_top, 2,
              lambda x, y: number_ramp[y - number_top], slant=2)
    number.compose(screen)

    screen.text(15, 8, '- the 6o4 + 418 art collective -', LIGHT_CYAN)
    screen.text(16, 10, 'text mode art, tales and talk', CYAN)
    screen.text(17, 12, 'issue one  ' + chr(0xFE) + '  october 1994', LIGHT_BLUE)

    clear = near_logo(logo, 1, 0)
    beside_number = near_logo(number, 1, 0)
    scatter_stars(screen, rng, (3, 19), 70,
                  lambda r, c: clear(r, c) or beside_number(r, c) or
                  (15 <= r <= 17 and 6 <= c < 44))
    skyline(screen, rng, 20, 23, lambda r, c: r <= 18 and c > 50)
    water(screen, rng, (23, 24))
    signature(screen, ' RX ' + chr(0xFE) + ' vorne ', LIGHT_BLUE, BLUE)
    return screen


def extrude(pixels, depth, colour):
    """Gives the drawn pixels a solid side, down and to the right."""
    drawn = [(x, y) for y in range(PIXEL_ROWS) for x in range(COLS)
             if pixels.dots[y][x] is not None]
    for step in range(depth, 0, -1):
        for x, y in drawn:
            if pixels.get(x + step, y + step) is None:
                pixels.set(x + step, y + step, colour)


# ---------------------------------------------------------------- DN: the dark logo

# Per logo row: the fill of a whole cell, and the colour of a half cell.
DN_STEPS = [(FULL, GREY, GREY), (DARK, GREY, GREY), (MEDIUM, GREY, DARK_GREY),
            (DARK, DARK_GREY, DARK_GREY), (MEDIUM, DARK_GREY, DARK_GREY),
            (LIGHT, DARK_GREY, DARK_GREY)]


def draw_dn():
    screen = Screen()
    rng = Random(1994)
    # A dim woven backdrop below the band.
    for row in range(3, ROWS):
        for col in range(COLS):
            if (row + col) % 4 == 0:
                screen.put(row, col, LIGHT, BLUE, BLACK)
    menu_band(screen, edge_fg=DARK_GREY)
    screen.fill_row(BAR_ROW - 1, LOWER, GREY, BLACK)
    screen.fill_row(BAR_ROW + 1, UPPER, GREY, BLACK)

    logo = logo_pixels(lambda x, y: GREY)
    top_row = LOGO_TOP // 2
    # Clear a dark plate behind the logo so the weave does not show through.
    for row in range(top_row - 1, top_row + 8):
        for col in range(COLS):
            if near_logo(logo, 2, 1)(row, col):
                screen.put(row, col, SPACE, GREY, BLACK)
    for row in range(ROWS):
        for col in range(COLS):
            count = logo.covered(row, col)
            if count == 0:
                continue
            step = DN_STEPS[min(row - top_row, len(DN_STEPS) - 1)]
            fill, fg, half_fg = step
            if count == 2:
                screen.put(row, col, fill, fg, BLACK)
            else:
                half = UPPER if logo.dots[2 * row][col] is not None else LOWER
                screen.put(row, col, half, half_fg, BLACK)
    # A thin white rim where a letter meets the space above it.
    for row in range(ROWS):
        for col in range(COLS):
            if row == top_row and logo.covered(row, col) == 2:
                screen.put(row, col, DARK, WHITE, BLACK)

    screen.centred(15, '- d a r k n e s s   f a l l s   o n   q u a r -', DARK_GREY)
    screen.centred(17, 'VORNE ' + chr(0xFE) + ' ISSUE #1 ' + chr(0xFE) + ' 10/94', GREY)
    # Two fading rules frame the lower half.
    rule = [(LIGHT, BLUE), (LIGHT, DARK_GREY), (MEDIUM, DARK_GREY), (DARK, DARK_GREY)]
    for col in range(COLS):
        step = rule[min(col, COLS - 1 - col, len(rule) * 6 - 1) // 6]
        screen.put(19, col, step[0], step[1], BLACK)
    for row in range(20, ROWS):
        for col in range(COLS):
            if rng.next(9) == 0:
                screen.put(row, col, LIGHT, DARK_GREY, BLACK)
    screen.centred(21, 'the 6o4 art scene  ' + chr(0xFA) + '  the 418 art scene', GREY)
    screen.centred(22, 'on the quar network', DARK_GREY)
    signature(screen, ' DN ' + chr(0xFE) + ' vorne ')
    return screen


# ---------------------------------------------------------------- GL: the glowing logo

GL_RAMP = [WHITE, WHITE, YELLOW, YELLOW, YELLOW, YELLOW, LIGHT_RED, LIGHT_RED, LIGHT_RED,
           RED, RED, RED]
GL_HALO = [(MEDIUM, RED), (LIGHT, RED), (LIGHT, MAGENTA)]


def draw_gl():
    screen = Screen()
    rng = Random(418)
    menu_band(screen, edge_fg=GREY)
    logo = logo_pixels(lambda x, y: GL_RAMP[y - LOGO_TOP], slant=2)
    # Each empty cell glows by how near the nearest letter cell is; a cell is
    # twice as tall as it is wide, so columns count half.
    letter_cells = [(r, c) for r in range(ROWS) for c in range(COLS) if logo.covered(r, c)]
    for row in range(3, ROWS):
        for col in range(COLS):
            if logo.covered(row, col):
                continue
            near = min(((row - r) ** 2 + ((col - c) / 2.0) ** 2) ** 0.5 for r, c in letter_cells)
            ring = max(1, int(near + 0.4))
            if 1 <= ring <= len(GL_HALO):
                char, fg = GL_HALO[ring - 1]
                screen.put(row, col, char, fg, BLACK)
    # Partly covered cells glow behind their empty half.
    for row in range(ROWS):
        for col in range(COLS):
            if logo.covered(row, col) == 1:
                screen.put(row, col, SPACE, GREY, RED)
    logo.compose(screen)

    scatter_stars(screen, rng, (3, 22), 45, near_logo(logo, 5, 3))
    ramp = [RED, LIGHT_RED, YELLOW, WHITE, YELLOW, LIGHT_RED, RED]
    line = 'i s s u e   #1   ' + chr(0xFE) + '   o c t o b e r   1 9 9 4'
    start = (COLS - len(line)) // 2
    for k, letter in enumerate(line):
        screen.put(17, start + k, ord(letter), ramp[k * len(ramp) // len(line)])
    screen.centred(19, 'burning bright on the quar network', BROWN)
    # A sunset strip along the bottom.
    strip = [(LIGHT, RED, BLACK), (MEDIUM, RED, BLACK), (DARK, RED, BLACK), (SPACE, RED, RED),
             (LIGHT, LIGHT_RED, RED), (MEDIUM, YELLOW, RED)]
    for k, (char, fg, bg) in enumerate(strip[:4]):
        screen.fill_row(ROWS - 4 + k, char, fg, bg)
    for col in range(COLS):
        if rng.next(3) == 0:
            char, fg, bg = strip[4 + rng.next(2)]
            screen.put(ROWS - 1, col, char, fg, bg)
    signature(screen, ' GL ' + chr(0xFE) + ' vorne ', YELLOW, RED)
    return screen


# ---------------------------------------------------------------- the Thanksgiving turkey

TAIL_BANDS = [WHITE, BROWN, YELLOW, YELLOW, RED, LIGHT_RED, LIGHT_RED, BROWN, BROWN]
# Every other feather is a shade deeper, so the feathers read apart.
TAIL_BANDS_DEEP = [WHITE, BROWN, LIGHT_RED, LIGHT_RED, RED, YELLOW, YELLOW, BROWN, BROWN]
FEATHER_DEGREES = 18


def draw_turkey():
    screen = Screen(GREY, BLUE)
    rng = Random(1124)
    pixels = Pixels()
    horizon = 38
    # Sky above, a field below.
    pixels.rect(0, 0, COLS - 1, horizon - 1, BLUE)
    pixels.rect(0, horizon, COLS - 1, PIXEL_ROWS - 1, GREEN)
    # A low harvest moon.
    pixels.ellipse(68, 12, 6, 6, YELLOW)
    pixels.ellipse(70, 10, 1.6, 1.6, BROWN)
    pixels.ellipse(66, 15, 1.2, 1.2, BROWN)

    cx, cy, reach = 38, 31, 25

    def tail(x, y):
        """A fan of feathers in rings of colour, each feather with a round tip."""
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        radius = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(-dy, dx))
        if angle < 0 or angle > 180:
            return None
        feather = int(angle // FEATHER_DEGREES)
        offset = angle % FEATHER_DEGREES - FEATHER_DEGREES / 2.0
        tip = reach - 3.5 * (offset / (FEATHER_DEGREES / 2.0)) ** 2
        if radius > tip:
            return None
        bands = TAIL_BANDS_DEEP if feather % 2 else TAIL_BANDS
        return bands[min(int((tip - radius) / 2.2), len(bands) - 1)]

    pixels.ellipse(cx, cy, reach + 1, reach + 1, tail)
    # Body, with a barred wing.
    pixels.ellipse(cx, cy + 2, 12, 10, BROWN)
    pixels.ellipse(cx - 4, cy + 3, 7, 6,
                   lambda x, y: RED if (y - cy) % 3 == 0 else BROWN)
    # Neck, head, eye, beak, snood and wattle.
    pixels.ellipse(cx + 4, cy - 6, 3, 5, BROWN)
    head_x, head_y = cx + 5, cy - 12
    pixels.ellipse(head_x, head_y, 4, 4, BROWN)
    pixels.rect(head_x, head_y - 2, head_x + 1, head_y - 1, WHITE)
    pixels.set(head_x + 1, head_y - 1, BLACK)
    pixels.rect(head_x + 4, head_y - 1, head_x + 6, head_y, YELLOW)
    pixels.set(head_x + 7, head_y, YELLOW)
    pixels.rect(head_x + 3, head_y - 3, head_x + 4, head_y - 2, RED)
    pixels.rect(head_x + 3, head_y + 1, head_x + 4, head_y + 5, RED)
    # Legs and feet.
    for leg in (cx - 3, cx + 4):
        pixels.rect(leg, cy + 12, leg, cy + 14, YELLOW)
        pixels.rect(leg - 1, cy + 15, leg + 2, cy + 15, YELLOW)
    # Pumpkins in the field.
    for px, py in ((7, 43), (16, 45), (64, 44)):
        pixels.ellipse(px, py, 4.5, 3, lambda x, y, px=px: BROWN if (x - px) % 3 == 0 else YELLOW)
        pixels.rect(px, py - 4, px, py - 3, GREEN)
    pixels.compose(screen)

    # Grass tufts and a few faint stars, as characters.
    for row in range(horizon // 2, ROWS):
        for col in range(COLS):
            if screen.char(row, col) == SPACE and screen.bg(row, col) == GREEN:
                pick = rng.next(8)
                if pick == 0:
                    screen.put(row, col, ord('"'), LIGHT_GREEN, GREEN)
                elif pick == 1:
                    screen.put(row, col, LIGHT, LIGHT_GREEN, GREEN)
    for row in range(3, horizon // 2):
        for col in range(COLS):
            if screen.char(row, col) == SPACE and screen.bg(row, col) == BLUE and rng.next(30) == 0:
                screen.put(row, col, DOT, GREY, BLUE)

    title = ' H A P P Y   T H A N K S G I V I N G '
    screen.centred(0, ' ' * len(title), YELLOW, RED)
    screen.centred(1, title, YELLOW, RED)
    screen.centred(2, ' ' * len(title), YELLOW, RED)
    screen.text(3, 3, 'from all of us', WHITE, BLUE)
    screen.text(4, 5, 'at vorne', WHITE, BLUE)
    signature(screen, ' vrn-trky ' + chr(0xFE) + ' polvex ', WHITE, GREEN)
    return screen


PICTURES = [
    ('vorne1.dat', draw_rx),
    ('Vorne2.dat', draw_dn),
    ('Vorne3.dat', draw_gl),
    ('vrn-trky.dat', draw_turkey),
]


def preview(name, data):
    """Prints a picture with 24-bit colours, one cell to one character."""
    out = [name + '\n']
    cells = data[7:]
    for row in range(ROWS):
        line = []
        for col in range(COLS):
            char, attr = cells[(row * COLS + col) * 2], cells[(row * COLS + col) * 2 + 1]
            fg, bg = RGB[attr & 15], RGB[(attr >> 4) & 7]
            glyph = bytes([char]).decode('cp437') if char >= 0x20 else ' '
            line.append('\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm%s' % (fg + bg + (glyph,)))
        out.append(''.join(line) + '\x1b[0m\n')
    sys.stdout.buffer.write(''.join(out).encode('utf-8'))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--preview', action='store_true', help='show the pictures in the terminal')
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'issue')
    parser.add_argument('--out', default=default_out, help='folder to write into')
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, draw in PICTURES:
        data = draw().to_bytes()
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(data)
        if args.preview:
            preview(name, data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
