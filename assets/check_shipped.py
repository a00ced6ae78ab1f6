#!/usr/bin/env python3
"""Checks that the installation's Assets folder holds what the client asks for.

- Every asset path the client's code names (a string literal that starts with
  the Assets folder, in client/ and core/ outside their tests) and every path
  the shipped configuration names is a file or folder of the Assets folder,
  found as the client finds it: each part without regard to case. A printf
  conversion in a path ("%03d") stands for any text; one file must match.
- Every picture the client loads as a texture is a power of two wide and high,
  as the texture loader expects.

Usage: check_shipped.py SOURCE_ROOT. Exits 1 and names every problem.
"""

import fnmatch
import os
import re
import struct
import sys
from pathlib import Path

# The client's sources; their tests/ folders are not part of the client.
CODE_FOLDERS = ("client", "core")
CODE_SUFFIXES = (".cpp", ".h")

# Paths the code names that the installation does not ship, and why.
NOT_SHIPPED = {
    "assets\\client.mal.rle": "the packed class file is fetched from the game server and unpacked at once",
    "assets\\mui\\pie_menus.mirelui": "nothing in the client reads the pie menu definition file",
    "assets\\brackenfell\\meshtextures": "the animated meshes' default texture folder; the shipped configuration names its own",
}

# A string literal of C++ source that starts with the Assets folder.
CODE_PATH = re.compile(r'"((?:\.?\\\\)?assets(?:\\\\(?:[^"\\]|\\\\)*)?)"', re.IGNORECASE)
PRINTF = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l)?[diouxXfsc]")

# Paths in the configuration: a whole path that starts with the Assets folder.
CONFIG_SUFFIXES = (".config", ".mlf", ".ru4", ".maud", ".zps")
CONFIG_PATH = re.compile(r'(?:^|[\s"=:])(assets\\[^"\s,;|]+)', re.IGNORECASE)

# Names in the configuration that the client joins to a folder: (file
# suffix, pattern of the name, the folder, or a pattern of the line that sets
# the folder for the lines after it).
PARTICLE_TEXTURES = "Assets\\ParticleSystems\\Textures"
TUTORIAL_PICTURES = "Assets\\Textures\\Extras\\InteractiveTutorial"
JOINED_NAMES = (
    (".zps", re.compile(r"^\s*particletexture\s+(\S+)", re.IGNORECASE), PARTICLE_TEXTURES),
    (".mlf", re.compile(r'\bt\d+:\s*"([^"]+)"', re.IGNORECASE), re.compile(r'texturepath:\s*"([^"]+)"', re.I)),
    (".maud", re.compile(r'^\s*performance\b.*\bsound:\s*"([^"\\]+)"', re.IGNORECASE),
     re.compile(r'performancepath:\s*"([^"]+)"', re.IGNORECASE)),
    (".wtxt", re.compile(r'\b(?:graphic|popupimage):\s*"([^"]+)"', re.IGNORECASE), TUTORIAL_PICTURES),
)

# Pictures the texture loader takes; the desktop icon is not one of them.
PICTURE_SUFFIXES = (".png", ".jpg")
NOT_TEXTURES = ("Icons",)


def without_comment(line):
    """The line up to a // that is not inside a string literal."""
    quoted = False
    i = 0
    while i < len(line):
        ch = line[i]
        if quoted and ch == "\\":
            i += 2
            continue
        if ch == '"':
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def resolve(assets, path):
    """Whether the Windows-style path, with '*' for any text, names something
    in the Assets folder; each part is matched without regard to case."""
    parts = [part for part in path.replace("/", "\\").split("\\") if part and part != "."]
    if not parts or parts[0].lower() != "assets":
        return False
    found = [assets]
    for part in parts[1:]:
        following = []
        for folder in found:
            if not folder.is_dir():
                continue
            for entry in os.listdir(folder):
                if fnmatch.fnmatchcase(entry.lower(), part.lower()):
                    following.append(folder / entry)
        if not following:
            return False
        found = following
    return True


def code_paths(root):
    """(where, path) for every asset path a source file of the client names."""
    for folder in CODE_FOLDERS:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in CODE_SUFFIXES or "tests" in source.relative_to(root).parts:
                continue
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                for match in CODE_PATH.finditer(without_comment(line)):
                    path = match.group(1).replace("\\\\", "\\").lstrip(".").lstrip("\\")
                    yield f"{source.relative_to(root)}:{number}", PRINTF.sub("*", path)


def config_lines(path):
    data = path.read_bytes()
    if data[:2] == b"\xff\xfe":
        return data[2:].decode("utf-16-le", errors="replace").splitlines()
    return data.decode("latin-1").splitlines()


def config_paths(root, assets):
    """(where, path) for every path the shipped configuration names."""
    suffixes = CONFIG_SUFFIXES + tuple(suffix for suffix, *_ in JOINED_NAMES)
    for config in sorted(assets.rglob("*")):
        if config.suffix.lower() not in suffixes or not config.is_file():
            continue
        folders = {}
        for number, raw in enumerate(config_lines(config), 1):
            # The tutorial's text may hold "//"; only its whole lines are comments.
            if config.suffix.lower() == ".wtxt":
                line = "" if raw.lstrip().startswith("//") else raw
            else:
                line = raw.split("//", 1)[0]
            where = f"{config.relative_to(root)}:{number}"
            for match in CONFIG_PATH.finditer(line):
                yield where, match.group(1).rstrip("\\")
            for suffix, name, folder in JOINED_NAMES:
                if config.suffix.lower() != suffix:
                    continue
                if not isinstance(folder, str):
                    setting = folder.search(line)
                    if setting:
                        folders[suffix] = setting.group(1)
                    folder = folders.get(suffix)
                for match in name.finditer(line):
                    if folder is None:
                        yield where, f"(no folder for {match.group(1)})"
                    else:
                        yield where, folder.rstrip("\\") + "\\" + match.group(1)


def picture_size(path):
    data = path.read_bytes()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    at = 2
    while at + 9 < len(data):
        if data[at] != 0xFF:
            at += 1
            continue
        marker = data[at + 1]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        at += 2 + struct.unpack(">H", data[at + 2:at + 4])[0]
    return None


def power_of_two(value):
    return value > 0 and value & (value - 1) == 0


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].split(". ")[0], file=sys.stderr)
        return 2
    root = Path(argv[1]).resolve()
    assets = root / "assets"
    problems = []
    named = list(code_paths(root)) + list(config_paths(root, assets))
    for where, path in named:
        if path.rstrip("\\").lower() in NOT_SHIPPED:
            continue
        if not resolve(assets, path):
            problems.append(f"{where}: {path} is not shipped")
    for picture in sorted(assets.rglob("*")):
        if picture.suffix.lower() not in PICTURE_SUFFIXES or picture.relative_to(assets).parts[0] in NOT_TEXTURES:
            continue
        size = picture_size(picture)
        if size is None:
            problems.append(f"{picture.relative_to(root)}: not a picture the loader reads")
        elif not (power_of_two(size[0]) and power_of_two(size[1])):
            problems.append(f"{picture.relative_to(root)}: {size[0]} x {size[1]} is not a power of two each way")
    for problem in problems:
        print(problem)
    print(f"{len(named)} named paths and the shipped pictures checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
