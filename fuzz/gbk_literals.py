#!/usr/bin/env python3
"""Copies the source tree for the fuzz build with every narrow string literal spelled in GBK.

    fuzz/gbk_literals.py SOURCE_ROOT COPY_ROOT

The product is compiled by GCC with -fexec-charset=GBK; clang, which the fuzz build needs for
libFuzzer, compiles narrow literals to UTF-8 only. So the fuzz build compiles a copy of the tree in
which each non-ASCII character of a narrow literal in src/ and fuzz/, and each universal character
name (\\u4e2d) in one, is written as octal escapes of its GBK bytes ("中" becomes "\\326\\320"):
the same bytes GCC puts in the product. A narrow raw string with such characters becomes an
ordinary literal of escapes. Comments and the u8, u, U and L literals stay as they are. The GBK
bytes come from iconv, as GCC's come from the C library's iconv.

Every file that git tracks or would track is copied; a file is written only when its content
changed, so a second fuzz build recompiles only what changed. The copy's root holds the file
.gbk-literals, which the build checks for.
"""
import os
import re
import subprocess
import sys

CONVERTED_FOLDERS = ("src/", "fuzz/")
CONVERTED_SUFFIXES = (".cpp", ".h")
LITERAL_PREFIXES = {"u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"}
WORD = re.compile(r"[A-Za-z_0-9]+")
NON_ASCII = re.compile(r"[^\x00-\x7f]+")
NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")


class SourceError(Exception):
    pass


def octal_escapes(data):
    """A narrow literal's body for these bytes: printable ASCII as it is, everything else octal."""
    text = []
    for byte in data:
        if 0x20 <= byte < 0x7F and byte not in (ord("\\"), ord('"')):
            text.append(chr(byte))
        else:
            text.append("\\%03o" % byte)
    return "".join(text)


class Converter:
    def __init__(self, text, path):
        self.text = text
        self.path = path
        self.pieces = []  # text as it is, ("run", text) spelled in GBK, ("raw", body) a raw literal's body
        self.runs = set()  # the non-ASCII runs to spell in GBK

    def line(self, index):
        return self.text.count("\n", 0, index) + 1

    def gbk_run(self, run):
        self.runs.add(run)
        self.pieces.append(("run", run))

    def gbk_raw_body(self, body):
        self.runs.update(NON_ASCII.findall(body))
        self.pieces.append(("raw", body))

    def convert(self):
        text, i, n = self.text, 0, len(self.text)
        while i < n:
            c = text[i]
            if text.startswith("//", i):
                end = text.find("\n", i)
                end = n if end < 0 else end
                self.pieces.append(text[i:end])
                i = end
            elif text.startswith("/*", i):
                end = text.find("*/", i + 2)
                end = n if end < 0 else end + 2
                self.pieces.append(text[i:end])
                i = end
            elif c.isascii() and (c.isalpha() or c == "_"):
                word = WORD.match(text, i).group()
                i += len(word)
                if i < n and text[i] in "\"'" and word in LITERAL_PREFIXES:
                    i = self.literal(i, word)
                else:
                    self.pieces.append(word)
            elif c.isascii() and (c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit())):
                number = NUMBER.match(text, i).group()
                self.pieces.append(number)
                i += len(number)
            elif c in "\"'":
                i = self.literal(i, "")
            else:
                self.pieces.append(c)
                i += 1
        return self.resolve()

    def literal(self, quote_at, prefix):
        """Copies or converts the literal whose opening quote is at quote_at; returns its end."""
        text = self.text
        quote = text[quote_at]
        narrow = prefix in ("", "R")
        if prefix.endswith("R") and quote == '"':
            open_paren = text.index("(", quote_at)
            delimiter = text[quote_at + 1:open_paren]
            close = text.index(")" + delimiter + '"', open_paren)
            end = close + len(delimiter) + 2
            body = text[open_paren + 1:close]
            if narrow and not body.isascii():
                self.gbk_raw_body(body)
            else:
                self.pieces.append(prefix + text[quote_at:end])
            return end
        self.pieces.append(prefix + quote)
        i = quote_at + 1
        while i < len(text):
            c = text[i]
            if c == "\\" and narrow and text[i + 1:i + 2] in ("u", "U"):
                # A universal character name: GCC spells it in GBK like the character itself.
                digits = 4 if text[i + 1] == "u" else 8
                code = int(text[i + 2:i + 2 + digits], 16)
                if code < 0x80:
                    self.pieces.append(octal_escapes(bytes([code])))
                else:
                    self.gbk_run(chr(code))
                i += 2 + digits
            elif c == "\\":
                self.pieces.append(text[i:i + 2])
                i += 2
            elif c == quote:
                self.pieces.append(c)
                return i + 1
            elif c == "\n":
                # Not a literal after all (an apostrophe in a directive's text): left as it is.
                return i
            elif not c.isascii() and narrow:
                if quote == "'":
                    raise SourceError("%s:%d: a character constant of a non-ASCII character"
                                      % (self.path, self.line(i)))
                run = NON_ASCII.match(text, i).group()
                self.gbk_run(run)
                i += len(run)
            else:
                self.pieces.append(c)
                i += 1
        return i

    def resolve(self):
        if not self.runs:
            return "".join(self.pieces)
        runs = sorted(self.runs)
        # GBK's bytes are all 0x40 and above after a lead byte, so a line feed separates the runs.
        joined = "\n".join(runs).encode("utf-8")
        result = subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], input=joined, capture_output=True)
        if result.returncode != 0:
            raise SourceError("%s: a literal holds a character GBK does not have: %s"
                              % (self.path, result.stderr.decode(errors="replace").strip()))
        encoded = dict(zip(runs, result.stdout.split(b"\n")))
        out = []
        for piece in self.pieces:
            if isinstance(piece, str):
                out.append(piece)
            elif piece[0] == "run":
                out.append(octal_escapes(encoded[piece[1]]))
            else:
                parts = re.split(r"([^\x00-\x7f]+)", piece[1])
                data = b"".join(encoded[part] if not part.isascii() else part.encode("ascii") for part in parts)
                out.append('"' + octal_escapes(data) + '"')
        return "".join(out)


def tracked_files(root):
    listing = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             check=True, capture_output=True).stdout
    return [name for name in listing.decode("utf-8").split("\0") if name]


def write_if_changed(path, data):
    try:
        with open(path, "rb") as existing:
            if existing.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def copy_tree(root, copy):
    for name in tracked_files(root):
        source = os.path.join(root, name)
        if not os.path.isfile(source):
            continue
        with open(source, "rb") as file:
            data = file.read()
        if name.startswith(CONVERTED_FOLDERS) and name.endswith(CONVERTED_SUFFIXES) and not data.isascii():
            data = Converter(data.decode("utf-8"), name).convert().encode("utf-8")
        write_if_changed(os.path.join(copy, name), data)
    write_if_changed(os.path.join(copy, ".gbk-literals"), b"narrow literals of src/ and fuzz/ are GBK escapes\n")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        copy_tree(os.path.abspath(argv[1]), os.path.abspath(argv[2]))
    except SourceError as error:
        print("gbk_literals: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
