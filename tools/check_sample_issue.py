#!/usr/bin/env python3
"""Checks the bundled sample issue in issue/ against the reader's file rules.

  python3 tools/check_sample_issue.py [ISSUE_DIR]

Prints one "file:line: problem" message per fault and exits 1, or exits 0
when every file is clean.
"""

import argparse
import os
import re
import struct
import sys

# The article markers each menu looks for, file by file, as the menus use them.
ARTICLE_FILES = {
    'vrnintro.dat': ['Begin1', 'Begin2', 'Begin3', 'Begin4', 'Begin5', 'Begin6'],
    'vrnartcl.dat': ['Begin1', 'Begin2', 'Begin3', 'Begin4', 'Begin5'],
    'vrn604sc.dat': ['Begin1'],
    'Vornepin.dat': ['Begin1', 'Begin2', 'Begin3', 'Begin4'],
    'vornemem.dat': ['Begin1', 'Begin2'],
}
IMAGE_FILES = ['vorne1.dat', 'Vorne2.dat', 'Vorne3.dat', 'vrn-trky.dat']

END_SENTINEL = '<EOF>'
BEGIN_SENTINEL = '<BOF>'
MARKER_PATTERN = re.compile(r'Begin\d')
FIELD_WIDTH = 17
LINE_WIDTH = 80
HEADER_LINES = 4  # title, author, count, separator

IMAGE_MARKER = 0xFD
DISPLAY_SEGMENT = 0xB800
DISPLAY_OFFSET = 0
DATA_BYTES = 4000
IMAGE_HEADER = 7
BLINK_BIT = 0x80

NUL = 0x00
CTRL_Z = 0x1A


class Report:
    def __init__(self):
        self.problems = []

    def add(self, name, line, message):
        self.problems.append('%s:%d: %s' % (name, line, message))


def split_lines(name, data, report):
    """The file's lines without their CR LF ends; bare CRs or LFs are faults."""
    for offset, byte in enumerate(data):
        if byte in (NUL, CTRL_Z):
            line = data.count(b'\n', 0, offset) + 1
            report.add(name, line, 'byte 0x%02X is not allowed' % byte)
    if data and not data.endswith(b'\r\n'):
        report.add(name, data.count(b'\r\n') + 1, 'last line does not end in CR LF')
    pieces = data.split(b'\r\n')
    if pieces and pieces[-1] == b'':
        pieces.pop()
    lines = []
    for number, piece in enumerate(pieces, 1):
        if b'\r' in piece or b'\n' in piece:
            report.add(name, number, 'line end is not CR LF')
        text = piece.decode('cp437')
        if len(text) > LINE_WIDTH:
            report.add(name, number, 'line is %d characters, over %d' % (len(text), LINE_WIDTH))
        lines.append(text)
    return lines


def check_article(name, lines, marker, report):
    # The reader stops at the first whole line equal to the marker.
    places = [index for index, text in enumerate(lines) if text == marker]
    for index, text in enumerate(lines):
        if text != marker and text.strip() == marker:
            report.add(name, index + 1, 'line %r is not exactly the marker %s' % (text, marker))
    if not places:
        report.add(name, len(lines), 'marker %s not found as a whole line' % marker)
        return
    start = places[0]
    for index in places[1:]:
        report.add(name, index + 1, 'marker %s appears again (first at line %d)' %
                   (marker, start + 1))
    header = start + 1
    if header + HEADER_LINES > len(lines):
        report.add(name, start + 1, '%s: file ends inside the article header' % marker)
        return
    title, author, count_text = lines[header], lines[header + 1], lines[header + 2]
    for label, value, index in (('title', title, header), ('author', author, header + 1)):
        if len(value) > FIELD_WIDTH:
            report.add(name, index + 1, '%s: %s is %d characters, over %d' %
                       (marker, label, len(value), FIELD_WIDTH))
    body_start = header + HEADER_LINES
    try:
        end = lines.index(END_SENTINEL, body_start)
    except ValueError:
        report.add(name, len(lines), '%s: no %s line after the article' % (marker, END_SENTINEL))
        return
    for index in range(body_start, end):
        text = lines[index]
        if text == BEGIN_SENTINEL or MARKER_PATTERN.fullmatch(text):
            report.add(name, index + 1, '%s: body line %r reads as a marker' % (marker, text))
    body_lines = end - body_start
    if not count_text.strip().isdigit():
        report.add(name, header + 3, '%s: line count %r is not a number' % (marker, count_text))
    elif int(count_text) != body_lines + 1:
        report.add(name, header + 3, '%s: line count %s, expected %d (%d body lines + 1)' %
                   (marker, count_text.strip(), body_lines + 1, body_lines))


def check_article_file(path, name, markers, report):
    with open(path, 'rb') as f:
        data = f.read()
    lines = split_lines(name, data, report)
    for marker in markers:
        check_article(name, lines, marker, report)


def check_image(path, name, report):
    with open(path, 'rb') as f:
        data = f.read()
    expected = IMAGE_HEADER + DATA_BYTES
    if len(data) != expected:
        report.add(name, 1, 'image is %d bytes, expected %d' % (len(data), expected))
        return
    marker, segment, offset, length = struct.unpack_from('<BHHH', data)
    if (marker, segment, offset, length) != (IMAGE_MARKER, DISPLAY_SEGMENT, DISPLAY_OFFSET,
                                             DATA_BYTES):
        report.add(name, 1, 'header is %02X %04X %04X %04X, expected FD B800 0000 0FA0' %
                   (marker, segment, offset, length))
    attributes = data[IMAGE_HEADER + 1::2]
    blinking = sum(1 for a in attributes if a & BLINK_BIT)
    if blinking:
        report.add(name, 1, '%d cells have the blink bit set' % blinking)


def main():
    default_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'issue')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('issue_dir', nargs='?', default=default_dir)
    args = parser.parse_args()
    report = Report()
    for name in list(ARTICLE_FILES) + IMAGE_FILES:
        path = os.path.join(args.issue_dir, name)
        if not os.path.isfile(path):
            report.add(name, 0, 'file is missing')
        elif name in ARTICLE_FILES:
            check_article_file(path, name, ARTICLE_FILES[name], report)
        else:
            check_image(path, name, report)
    for problem in report.problems:
        print(problem)
    return 1 if report.problems else 0


if __name__ == '__main__':
    sys.exit(main())
