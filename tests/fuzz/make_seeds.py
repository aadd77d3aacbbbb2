#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/."""

import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
SEPARATOR = b"\n@@@@\n"
FILE_ORDER = ["vorne1.dat", "Vorne2.dat", "Vorne3.dat", "vrn-trky.dat", "vrnintro.dat",
              "vrnartcl.dat", "vrn604sc.dat", "Vornepin.dat", "vornemem.dat", "vorne.toml"]

# A catalog file over the small issue's files: two menus, every kind of item.
SMALL_CATALOG = """title_image = "Vorne3.dat"
banner = "Bye."
quit = "Leave"

[[menu]]
name = "Stories"
[[menu.item]]
label = "First"
highlighted_label = "FIRST"
article = "vrnartcl.dat"
marker = "Begin2"
[[menu.item]]
label = "A Picture First"
picture = "vrn-trky.dat"
article = "Vornepin.dat"
marker = "Begin4"

[[menu]]
name = "Backgrounds"
column = 40
box_column = 30
width = 24
title = "Screens"
bottom_row = 12
escape_reloads_background = true
[[menu.item]]
label = "Blue"
background = "vorne1.dat"
[[menu.item]]
label = "Green"
background = "Vorne2.dat"
[[menu.item]]
label = "Gone"
background = "missing.dat"
""".encode()
READ_LINE, READ_NUMBER, AT_END, REOPEN = 0, 1, 2, 3
DISPLAY_SEGMENT = 0xB800
CELLS = 2000


def image(segment, offset, length, data):
    return b"\xfd" + struct.pack("<HHH", segment, offset, length) + data


def cells(character, attribute, count):
    return bytes([character, attribute]) * count


def crlf(lines):
    return b"".join(line.encode("latin-1") + b"\r\n" for line in lines)


def articles(tag, count, body_lines=1):
    lines = []
    for n in range(1, count + 1):
        body = [f"{tag} line {k}" for k in range(1, body_lines + 1)]
        lines += [f"Begin{n}", f"{tag} {n}", "author", str(body_lines + 1), "--"] + body
        lines.append("<EOF>")
    return crlf(lines)


def input_file_seed(script, file_bytes):
    return bytes([len(script)]) + bytes(script) + file_bytes


def input_file_seeds():
    header = crlf(["Begin1", "A Title", "An Author", "3", "--", "first", "second", "<EOF>"])
    numbers = b"1, 2 ,3\r\n&H1F, -1.5E3 ,4%\r\n  7  \r\n&O17&,1e40\r\n"
    odd_ends = b"a\n\rb\r\r\nc\x00d\n\x00\re\x1af\r\n"
    # Line ends and separators on both sides of the 512-byte block edge.
    boundary = b"x" * 509 + b"\r\n\r\n 12 ,\r\n" + b"y" * 40 + b"\r\n"
    return {
        "article_header": input_file_seed(
            [READ_LINE, READ_LINE, READ_LINE, READ_NUMBER, READ_LINE, AT_END, READ_LINE,
             READ_LINE, READ_LINE, AT_END, READ_LINE], header),
        "numbers": input_file_seed([READ_NUMBER] * 9 + [AT_END, READ_NUMBER], numbers),
        "odd_line_ends": input_file_seed(
            [READ_LINE, READ_LINE, AT_END, READ_LINE, READ_LINE, AT_END, READ_LINE, REOPEN,
             READ_NUMBER, READ_NUMBER, READ_LINE], odd_ends),
        "block_edge": input_file_seed(
            [READ_LINE, READ_LINE, READ_NUMBER, READ_LINE, READ_LINE, AT_END, REOPEN, READ_NUMBER,
             READ_LINE], boundary),
        "empty_file": input_file_seed([AT_END, READ_LINE, REOPEN, READ_NUMBER], b""),
    }


def screen_image_seeds():
    full = image(DISPLAY_SEGMENT, 0, 2 * CELLS, cells(0xB1, 0x1E, CELLS))
    return {
        "full_screen": full,
        "short_header": full[:5],
        "short_data": full[:1000],
        "past_the_end": image(DISPLAY_SEGMENT, 3990, 20, b"abcdefghijklmnopqrst"),
        "before_the_start": image(DISPLAY_SEGMENT - 1, 0x000C, 8, b"ABCDEFGH"),
        "other_segment": image(0x0040, 0x0017, 2, b"\x00\x00"),
        "no_data": image(DISPLAY_SEGMENT, 0, 0, b""),
        "most_of_memory": image(0xFFFF, 0xFFFF, 0xFFFF, b"z" * 64),
    }


def reader_seed(keys, files):
    parts = [keys.encode("latin-1")]
    for name in FILE_ORDER:
        if name not in files:
            break
        parts.append(files[name])
    return SEPARATOR.join(parts)


def small_issue(**changes):
    """Images of a few cells each, and short articles, as in the unit tests."""
    files = {
        "vorne1.dat": image(DISPLAY_SEGMENT, 0, 16, cells(ord("1"), 0x1E, 8)),
        "Vorne2.dat": image(DISPLAY_SEGMENT, 160, 16, cells(ord("2"), 0x2F, 8)),
        "Vorne3.dat": image(DISPLAY_SEGMENT, 320, 16, cells(ord("3"), 0x4E, 8)),
        "vrn-trky.dat": image(DISPLAY_SEGMENT, 0, 16, cells(ord("T"), 0x6E, 8)),
        "vrnintro.dat": articles("intro", 6),
        "vrnartcl.dat": articles("artcl", 5, 30),
        "vrn604sc.dat": articles("604sc", 1),
        "Vornepin.dat": articles("pin", 4, 20),
        "vornemem.dat": articles("mem", 2),
    }
    files.update(changes)
    return files


def reader_seeds():
    # Keys: u d l r Up Down Left Right, p n PgUp PgDown, e Enter, x Esc, . nothing.
    return {
        "introduction": reader_seed("eedxdddexx.rrrrre", small_issue()),
        "paging": reader_seed("reennnpudduuxdddddddennx", small_issue()),
        "picture_then_article": reader_seed("reddddde.nnnxx", small_issue()),
        "pinion": reader_seed("rreenndxdddenx", small_issue()),
        "backgrounds": reader_seed("rrrededeuexrlx", small_issue()),
        "member_list": reader_seed("rrrrededxe", small_issue()),
        "quit": reader_seed("rrrrrre", small_issue()),
        "missing_article": reader_seed("ee", {k: v for k, v in small_issue().items()
                                             if k != "vrnintro.dat"}),
        "directory_image": reader_seed("rrrede", small_issue(**{"Vorne2.dat": b"<directory>"})),
        "bad_line_count": reader_seed("ee", small_issue(**{"vrnintro.dat": crlf(
            ["Begin1", "t", "a", "1e39", "--", "x", "<EOF>"])})),
        "keys_from_stdin": reader_seed("<\x00M\r\r\x1b", small_issue()),
        "output_redirected": reader_seed(">eenx", small_issue()),
        "no_files": reader_seed("e", {}),
        "catalog": reader_seed("eexdenxxreddeuexre", small_issue(**{"vorne.toml": SMALL_CATALOG})),
        "catalog_unusable": reader_seed("e", small_issue(**{
            "vorne.toml": SMALL_CATALOG.replace(b"width = 24", b"width = 99\ncolour = 1")})),
        "catalog_syntax": reader_seed("e", small_issue(**{"vorne.toml": b"[[menu]\nname = 1"})),
        "catalog_deep": reader_seed("e", small_issue(**{
            "vorne.toml": b"a" + b".a" * 100 + b" = " + b"[" * 100 + b"\n" + SMALL_CATALOG})),
        "catalog_header_without_key": reader_seed("e", small_issue(**{"vorne.toml": b"[.]"})),
    }


def catalog_seeds():
    """Catalog files: within the bounds before the TOML library, and past them."""
    return {
        "small": SMALL_CATALOG,
        "deep_key": b"a" + b".a" * 100 + b" = 1\n",
        "deep_header": b"[a" + b".a" * 100 + b"]\n",
        "deep_array_header": b"[[a" + b".a" * 100 + b"]]\n",
        "header_and_key": b"[a" + b".a" * 40 + b"]\nb" + b".b" * 40 + b" = 1\n",
        "deep_lists": b"a = " + b"[" * 100 + b"]" * 100,
        "deep_lists_over_lines": b"a = " + b"[\n" * 100,
        "deep_tables": b"a = " + b"{b = " * 50 + b"1" + b"}" * 50,
        "tables_in_lists": b"a = " + b"[{b = " * 30,
        "long_line": b"banner = \"" + b"x" * 5000 + b"\"\n",
        "headers_without_key": b"[.]\n[[ [x]]]\n[\n",
        "list_without_value": b"a = [[}]]\nb = [1, \xe2\x80\xa8]\n",
        "within_bounds": b"a" + b".a" * 62 + b" = [{}, " + b"[" * 10 + b"]" * 10 + b"]\n",
        "strings_and_comments": (b'a = "[.{\\"" # [[.]]\n"b.c".\'d\' = {e = \'[[\', f = """\n[.]\n'
                                 b'\\\n"""""}\ng = \'\'\'\n[[\n{\'\'\'\'\n') + SMALL_CATALOG,
    }


def message_seeds():
    """Texts a message may quote."""
    return {
        "window_title": b"\x1b]0;PWNED\x07\x1b[2J",
        "forged_line": b"a\nb: error: fake\r\n",
        "c1": "\u009b2J \u0085".encode(),
        "bidirectional": "evil\u202etxt \u2066\u2069 \u061c".encode(),
        "no_utf8": b"\xc3\x28 \xe2\x82 \xf0\x28\x8c\xbc \xff\xfe \xc0\xaf \xed\xa0\x80 \xa1",
        "letters": "Galer\u00eda \u65e5\u672c \U0001f600 \u2591".encode(),
        "code_page": bytes(range(256)),
    }


def key_segments(*segments):
    """Each segment: milliseconds since the last one, then the bytes of one read."""
    return b"".join(bytes([pause, len(data)]) + data for pause, data in segments)


def key_decoder_seeds():
    return {
        "cursor_keys": key_segments((0, b"\x1b[A\x1b[B"), (5, b"\x1bOC\x1b[1;5D")),
        "function_keys": key_segments((0, b"\x1bOP\x1b[15~\x1b[24;2~\x1b[[A")),
        "lone_escape": key_segments((0, b"\x1b"), (30, b"x"), (0, b"\x1bO"), (40, b"")),
        "sequence_cut_short": key_segments((0, b"\x1b[1;"), (255, b"5A")),
        "utf8": key_segments((0, "é░".encode()), (1, b"\xc3"), (0, b"\xa9\xff")),
        "controls": key_segments((0, bytes(range(0, 32)) + b"\x7f")),
        "long_parameters": key_segments((0, b"\x1b[" + b"1;" * 40 + b"~")),
    }


def sauce(width=80, rows=25, ice_colours=False, comment_lines=0):
    """A SAUCE record for ANSI art, after its comment block when it has one."""
    record = (b"SAUCE00" + b" " * 75 + b"19940704" + struct.pack("<IBBHHHHBB", 0, 1, 1, width,
              rows, 0, 0, comment_lines, 1 if ice_colours else 0) + b"IBM VGA".ljust(22, b"\0"))
    comments = b"COMNT" + b"a comment".ljust(64) * comment_lines if comment_lines else b""
    return comments + record


# The option byte: the encoding in bits 0-1 (auto, code page 437, UTF-8), a
# wrap rule in bit 2 (immediate, or pending with bit 3), dark bright
# backgrounds in bit 4.
AUTO, UTF8, PENDING, DARK = 0, 2, 4 | 8, 16


def ansi_art_seeds():
    return {
        "full_row": bytes([AUTO]) + b"\x1b[1;33;44m" + b"x" * 80 + b"\r\ny",
        "pending_wrap": bytes([PENDING]) + b"x" * 80 + b"\x1b[A\x1b[2;5H\x1b[sy\x1b[u\x1b[K",
        "sauce_width": bytes([AUTO]) + b"\xdb" * 40 + b"\x1a" + sauce(width=16),
        "sauce_without_ctrl_z": bytes([AUTO]) + b"art\r\n" + sauce(comment_lines=2),
        "ice_colours": bytes([DARK]) + b"\x1b[5;44mX\x1b[104mY\x1b[?33h\x1b[5;41mZ\x1a"
        + sauce(ice_colours=True),
        "strings": bytes([AUTO]) + b"\x1b]0;title\x07A\x1bPq\x1b\\B\x1b(B\x1b[31\x1b[32mC\x1b_x",
        "colours": bytes([AUTO]) + b"\x1b[38;5;196;48;2;1;2;3mA\x1b[1;255;0;0tB\x1b[8;7mC\x1b[2J",
        "utf8": bytes([UTF8]) + "\u2588\u4e2d\uff21\u20ac\ufeff".encode() + b"x" * 78 + "\u4e2d".encode(),
        "glyph_sequences": bytes([AUTO]) + b"\x1b[<27h\x11\x1b[<13~\x0e\x1b[<999h",
    }


# The screen writer's steps: a band moved (0 top bottom distance, bit 7 of
# the distance for down), cells changed (1 count, then at-low at-high
# character attribute each), a row copied (2 from to), an update (3).
MOVE, CELLS_CHANGED, ROW_COPIED, UPDATE = 0, 1, 2, 3
LARGER = 1


def screen_writer_seeds():
    line_down = bytes([MOVE, 3, 17, 0, CELLS_CHANGED, 2, 0x90, 0x06, ord("x"), 0x07,
                       0x91, 0x06, ord("y"), 0x0F, UPDATE])
    line_up = bytes([MOVE, 3, 17, 0x80, UPDATE])
    return {
        "viewer_line_down": bytes([0]) + line_down * 3,
        "viewer_line_up": bytes([0]) + line_up * 3,
        "larger_terminal": bytes([LARGER]) + line_down + line_up + bytes([MOVE, 0, 30, 0x83, UPDATE]),
        "rows_repeated": bytes([0, ROW_COPIED, 1, 5, ROW_COPIED, 1, 6, UPDATE, MOVE, 2, 20, 2, UPDATE]),
    }


def write(target, seeds):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    write("input_file", input_file_seeds())
    write("screen_image", screen_image_seeds())
    write("reader", reader_seeds())
    write("catalog", catalog_seeds())
    write("message", message_seeds())
    write("key_decoder", key_decoder_seeds())
    write("ansi_art", ansi_art_seeds())
    write("screen_writer", screen_writer_seeds())


if __name__ == "__main__":
    main()
