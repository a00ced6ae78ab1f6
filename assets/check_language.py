#!/usr/bin/env python3
"""Checks the language files of a Languages folder.

Every line must parse as the client reads it: a text line "s<id>:<text>" with
an identifier below 3000 and a text, a known '#' command, a comment or an
empty line. No identifier may appear twice in one file. Exits 1 and names
every bad line when anything is wrong.
"""

import re
import sys
from pathlib import Path

MAX_LINE = 1023
MAX_ID = 3000
NAME = re.compile(r"^_MirelLang_(\d{3})\.(ALANG|WLANG)$", re.IGNORECASE)
COMMANDS = {"#friendly_name", "#wide", "#revision", "#language_code", "#end"}


def clean(raw):
    """The client's line clean-up: tab to blank, CR or LF ends the line,
    "//" ends it at the first '/', other control characters and '|' become blanks."""
    out = []
    for i, ch in enumerate(raw):
        if ch in "\r\n":
            break
        if ch == "/" and i > 0 and raw[i - 1] == "/":
            out.pop()
            break
        if ch == "|" or ord(ch) < 32:
            ch = " "
        out.append(ch)
    return "".join(out)


def read_lines(path):
    data = path.read_bytes()
    if path.suffix.upper() == ".WLANG":
        if data[:2] != b"\xff\xfe":
            return None, "the file does not start with the UTF-16 LE byte-order mark"
        if len(data) % 2:
            return None, "the file ends in half a character"
        text = data[2:].decode("utf-16-le", errors="surrogatepass")
    else:
        # Byte for byte, as the client widens ANSI texts.
        text = data.decode("latin-1")
    return text.split("\n"), None


def check_file(path):
    errors = []
    lines, problem = read_lines(path)
    if problem:
        return [f"{path}: {problem}"]
    seen = {}
    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        if len(raw.rstrip("\r")) > MAX_LINE:
            errors.append(f"{where}: line longer than {MAX_LINE} characters")
            continue
        line = clean(raw)
        if not line:
            continue
        text_line = re.match(r"^s(\d+):(.*)$", line)
        if text_line:
            ident = int(text_line.group(1))
            if ident >= MAX_ID:
                errors.append(f"{where}: identifier {ident} is not below {MAX_ID}")
            elif not text_line.group(2):
                errors.append(f"{where}: identifier {ident} has no text")
            elif ident in seen:
                errors.append(f"{where}: identifier {ident} already given on line {seen[ident]}")
            else:
                seen[ident] = number
            continue
        if line.startswith("#"):
            word, blank, argument = line.partition(" ")
            if not blank:
                errors.append(f"{where}: '#' line without a blank is ignored by the client")
            elif word.lower() not in COMMANDS:
                errors.append(f"{where}: unknown command {word}")
            elif word.lower() == "#friendly_name" and not argument.strip():
                errors.append(f"{where}: #friendly_name without a name")
            elif word.lower() == "#end":
                break
            continue
        errors.append(f"{where}: line does not parse: {line[:60]!r}")
    if not seen:
        errors.append(f"{path}: holds no text")
    return errors


def main(argv):
    if len(argv) != 2:
        print("usage: check_language.py <Languages folder>", file=sys.stderr)
        return 2
    folder = Path(argv[1])
    files = sorted(p for p in folder.iterdir() if p.is_file() and p.suffix.upper() in (".ALANG", ".WLANG"))
    errors = []
    if not files:
        errors.append(f"{folder}: no language files")
    for path in files:
        name = NAME.match(path.name)
        if not name or int(name.group(1)) > 7:
            errors.append(f"{path}: not named _MirelLang_<slot 000-007>.ALANG or .WLANG")
            continue
        errors.extend(check_file(path))
    for error in errors:
        print(error)
    if errors:
        return 1
    print(f"{len(files)} language file(s) checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
