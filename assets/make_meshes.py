#!/usr/bin/env python3
"""Writes the client's mesh library: small text .x meshes under Assets/Meshes,
their textures (with specular and bump maps under Extras/) under
Assets/Textures/Meshes, the animated figures' effect Object_Animated.fx, and the `mesh` blocks of assets/client_dm.mlf between
its two mesh marker lines. Buildings and the world's furniture stand on z = 0
with up along -z (the world's up), as the world and the mesh views draw them
unturned. What sails or is carried (vessels, their loads, the selection
marker) is drawn turned a quarter about x, as the client's steered bodies and
the mesh views turn it: those meshes stand on y = 0 with up along +y and their
bow along +z. The walking figure is modelled in centimetres with up along +z,
as the animated library turns and scales it.

Run from the repository root: python3 assets/make_meshes.py
"""

import math
import os
import random
import struct

from make_landscape_textures import png

HERE = os.path.dirname(os.path.abspath(__file__))
MESHES = os.path.join(HERE, "Meshes")
TEXTURES = os.path.join(HERE, "Textures", "Meshes")
MESH_PATH = "Assets\\Meshes\\"
TEXTURE_PATH = "Assets\\Textures\\Meshes\\"
BEGIN = "// --- meshes: written by assets/make_meshes.py"
END = "// --- end of meshes"


# ---------------------------------------------------------------- pictures

# A baseline JPEG (4:4:4, the standard tables): grey, one shade per 8x8 block,
# enough for the few textures whose specular and bump maps are found by their
# ".jpg" name.
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14,
          21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60,
          61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29,
          51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121,
          120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99,
            99, 99, 99, 99, 99] + [99] * 32
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a"
    "434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9"
    "aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a35363738"
    "393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495969798999aa2a3a4a5"
    "a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, symbols = table
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.n = 0

    def flush(self):
        while self.n:
            self.put(1, 1)


def magnitude(value):
    size = abs(value).bit_length()
    return size, (value if value >= 0 else value + (1 << size) - 1)


def jpeg(width, height, pixel):
    scale = lambda q: [max(1, min(255, (v * 20 + 50) // 100)) for v in q]
    quant = [scale(LUMA_Q), scale(CHROMA_Q)]
    tables = [(huffman_codes(DC_LUMA), huffman_codes(AC_LUMA)), (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA))]
    cos = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
    planes = [[[0.0] * width for _ in range(height)] for _ in range(3)]
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)[:3]
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b
    bits = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                dc_codes, ac_codes = tables[min(c, 1)]
                block = [planes[c][min(by + y, height - 1)][min(bx + x, width - 1)] for y in range(8) for x in range(8)]
                coefficients = []
                for v in range(8):
                    for u in range(8):
                        total = sum(block[y * 8 + x] * cos[u][x] * cos[v][y] for y in range(8) for x in range(8))
                        cu = 1 / math.sqrt(2) if u == 0 else 1
                        cv = 1 / math.sqrt(2) if v == 0 else 1
                        coefficients.append(0.25 * cu * cv * total)
                q = quant[min(c, 1)]
                zz = [int(round(coefficients[ZIGZAG[i]] / q[ZIGZAG[i]])) for i in range(64)]
                # Only the block's mean and no colour: decoders round detail
                # and colour differently, and these pictures must decode alike.
                zz = [zz[0] if c == 0 else 0] + [0] * 63
                size, bitsv = magnitude(zz[0] - previous[c])
                previous[c] = zz[0]
                bits.put(*dc_codes[size])
                bits.put(bitsv, size)
                run = 0
                for i in range(1, 64):
                    if zz[i] == 0:
                        run += 1
                        continue
                    while run > 15:
                        bits.put(*ac_codes[0xF0])
                        run -= 16
                    size, bitsv = magnitude(zz[i])
                    bits.put(*ac_codes[(run << 4) | size])
                    bits.put(bitsv, size)
                    run = 0
                if run:
                    bits.put(*ac_codes[0x00])
    bits.flush()
    out = bytearray(b"\xff\xd8")
    out += b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    for i, q in enumerate(quant):
        out += b"\xff\xdb" + struct.pack(">HB", 67, i) + bytes(q[ZIGZAG[k]] for k in range(64))
    out += b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, height, width, 3)
    out += bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1])
    for cls, index, table in ((0, 0, DC_LUMA), (1, 0, AC_LUMA), (0, 1, DC_CHROMA), (1, 1, AC_CHROMA)):
        counts, symbols = table
        out += b"\xff\xc4" + struct.pack(">HB", 3 + 16 + len(symbols), (cls << 4) | index) + bytes(counts) + bytes(symbols)
    out += b"\xff\xda" + struct.pack(">HB", 12, 3) + bytes([1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0])
    out += bits.out + b"\xff\xd9"
    return bytes(out)


def noise_picture(base, spread, seed, pattern=None):
    rng = random.Random(seed)
    grain = [[rng.randint(-spread, spread) for _ in range(64)] for _ in range(64)]

    def pixel(x, y):
        shade = grain[y % 64][x % 64] + (pattern(x, y) if pattern else 0)
        return bytes(max(0, min(255, c + shade)) for c in base) + b"\xff"
    return pixel


def bricks(x, y):
    row = y // 8
    edge = (y % 8 == 0) or ((x + (4 if row % 2 else 0)) % 16 == 0)
    return -50 if edge else 0


def planks(x, y):
    return -35 if x % 8 == 0 else (x * 7 + y * 3) % 11 - 5


TEXTURE_FILES = {
    "thatch.png": lambda: png(32, 32, noise_picture((176, 144, 80), 24, 1)),
    "plaster.png": lambda: png(32, 32, noise_picture((214, 204, 182), 10, 2)),
    "timber.png": lambda: png(32, 32, noise_picture((120, 84, 52), 12, 3, planks)),
    "slate.png": lambda: png(32, 32, noise_picture((84, 92, 104), 14, 4, bricks)),
    "bark.png": lambda: png(32, 32, noise_picture((92, 70, 48), 18, 5)),
    "pine.png": lambda: png(32, 64, lambda x, y: (
        bytes((40 + y % 7 * 3, 96 + (x * y) % 23, 52, 255)) if abs(x - 16) < (y * 15) // 64 + 1 else b"\x00\x00\x00\x00")),
    "metal.png": lambda: png(32, 32, noise_picture((150, 156, 164), 8, 6)),
    "paint.png": lambda: png(32, 32, noise_picture((168, 48, 40), 6, 7)),
    "planet.png": lambda: png(64, 32, lambda x, y: bytes((70 + (x * 5 + y * 3) % 40, 110 + (y * 9) % 50, 170, 255))),
    "moon.png": lambda: png(64, 32, noise_picture((190, 190, 184), 30, 8)),
    "marker.png": lambda: png(16, 16, lambda x, y: bytes((255, 220, 60, 255))),
    "cloth.png": lambda: png(32, 32, noise_picture((70, 90, 150), 10, 9)),
    "skin.png": lambda: png(32, 32, noise_picture((200, 160, 130), 6, 10)),
    # Stone has a specular and a bump map; brick only a bump map.
    "stone.jpg": lambda: jpeg(16, 16, noise_picture((150, 142, 128), 20, 11, bricks)),
    "Extras/SpecularMaps/stone.png": lambda: png(16, 16, noise_picture((160, 150, 140), 20, 11, bricks)),
    "Extras/BumpMaps/stone.png": lambda: png(16, 16, lambda x, y: bytes((128, 128 + bricks(x, y), 255, 255))),
    "brick.jpg": lambda: jpeg(16, 16, noise_picture((150, 72, 56), 16, 12, bricks)),
    "Extras/BumpMaps/brick.png": lambda: png(16, 16, lambda x, y: bytes((128 + bricks(x, y), 128, 255, 255))),
}


# ---------------------------------------------------------------- geometry

class Part:
    """Triangles with per-corner normals and texture coordinates, one material."""

    def __init__(self, material):
        self.material = material
        self.vertices = []  # (position, normal, uv)
        self.faces = []

    def quad(self, a, b, c, d, normal, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        base = len(self.vertices)
        for p, uv in zip((a, b, c, d), uvs):
            self.vertices.append((p, normal, uv))
        self.faces += [(base, base + 1, base + 2), (base, base + 2, base + 3)]

    def two_sided(self):
        """Every face also the other way round, for thin parts seen from both sides."""
        count = len(self.vertices)
        self.vertices += [(p, tuple(-v for v in n), uv) for p, n, uv in self.vertices]
        self.faces += [(a + count, c + count, b + count) for a, b, c in self.faces]
        return self

    def triangle(self, a, b, c, normal, uvs=((0, 1), (1, 1), (0.5, 0))):
        base = len(self.vertices)
        for p, uv in zip((a, b, c), uvs):
            self.vertices.append((p, normal, uv))
        self.faces.append((base, base + 1, base + 2))


def box(material, x0, y0, z0, x1, y1, z1):
    """An axis box; z0 is the bottom (nearer the ground, z grows downward)."""
    part = Part(material)
    p = lambda i, j, k: ((x0, x1)[i], (y0, y1)[j], (z0, z1)[k])
    part.quad(p(0, 0, 1), p(1, 0, 1), p(1, 0, 0), p(0, 0, 0), (0, -1, 0))
    part.quad(p(1, 1, 1), p(0, 1, 1), p(0, 1, 0), p(1, 1, 0), (0, 1, 0))
    part.quad(p(0, 1, 1), p(0, 0, 1), p(0, 0, 0), p(0, 1, 0), (-1, 0, 0))
    part.quad(p(1, 0, 1), p(1, 1, 1), p(1, 1, 0), p(1, 0, 0), (1, 0, 0))
    part.quad(p(0, 0, 1), p(0, 1, 1), p(1, 1, 1), p(1, 0, 1), (0, 0, -1))
    part.quad(p(0, 0, 0), p(1, 0, 0), p(1, 1, 0), p(0, 1, 0), (0, 0, 1))
    return part


def roof(material, x0, y0, x1, y1, eaves, ridge):
    """A gable roof over a rectangle, its ridge along x at height `ridge` (negative z)."""
    part = Part(material)
    ym = (y0 + y1) / 2
    slope = lambda y: (0, (y - ym), -(ridge - eaves))
    for ya, yb in ((y0, ym), (y1, ym)):
        n = slope(ya)
        length = math.sqrt(n[1] ** 2 + n[2] ** 2) or 1
        n = (0, -n[1] / length * -1, n[2] / length)
        part.quad((x0, ya, eaves), (x1, ya, eaves), (x1, ym, ridge), (x0, ym, ridge), n)
    part.triangle((x0, y0, eaves), (x0, y1, eaves), (x0, ym, ridge), (-1, 0, 0))
    part.triangle((x1, y1, eaves), (x1, y0, eaves), (x1, ym, ridge), (1, 0, 0))
    return part.two_sided()


def cylinder(material, radius, z0, z1, sides, top_radius=None):
    part = Part(material)
    top = radius if top_radius is None else top_radius
    for i in range(sides):
        a0 = 2 * math.pi * i / sides
        a1 = 2 * math.pi * (i + 1) / sides
        c0, s0, c1, s1 = math.cos(a0), math.sin(a0), math.cos(a1), math.sin(a1)
        cm, sm = math.cos((a0 + a1) / 2), math.sin((a0 + a1) / 2)
        part.quad((radius * c0, radius * s0, z0), (radius * c1, radius * s1, z0), (top * c1, top * s1, z1),
                  (top * c0, top * s0, z1), (cm, sm, 0), ((i / sides, 1), ((i + 1) / sides, 1), ((i + 1) / sides, 0),
                                                          (i / sides, 0)))
        if top > 0:
            part.triangle((0, 0, z1), (top * c0, top * s0, z1), (top * c1, top * s1, z1), (0, 0, -1))
    return part


def sphere(material, radius, slices, stacks, centre=(0, 0, 0)):
    part = Part(material)
    cx, cy, cz = centre

    def point(i, j):
        theta = math.pi * j / stacks
        phi = 2 * math.pi * i / slices
        n = (math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), -math.cos(theta))
        return (cx + radius * n[0], cy + radius * n[1], cz + radius * n[2]), n, (i / slices, j / stacks)
    for j in range(stacks):
        for i in range(slices):
            corners = [point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)]
            base = len(part.vertices)
            part.vertices += corners
            part.faces += [(base, base + 2, base + 1), (base, base + 3, base + 2)]
    return part


def billboard(material, width, height):
    """A picture standing in the y-z plane; the library turns its x axis to the camera."""
    part = Part(material)
    w = width / 2
    part.quad((0, -w, 0), (0, w, 0), (0, w, -height), (0, -w, -height), (1, 0, 0),
              ((0, 1), (1, 1), (1, 0), (0, 0)))
    return part.two_sided()


def standing(parts):
    """Parts drawn with up along -z and their front along +x, turned to stand
    with up along +y and their front along +z (a rotation, so faces keep their
    winding)."""
    for part in parts:
        part.vertices = [((-p[1], -p[2], p[0]), (-n[1], -n[2], n[0]), uv) for p, n, uv in part.vertices]
    return parts


# ---------------------------------------------------------------- .x writing

def fmt(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") if v != int(v) else str(int(v))


def material_text(material):
    colour, texture = material
    text = "  Material {\n   %s;%s;%s;1.0;;\n   24.0;\n   0.3;0.3;0.3;;\n   0.0;0.0;0.0;;\n" % tuple(map(fmt, colour))
    if texture:
        text += "   TextureFilename { \"%s\"; }\n" % texture
    return text + "  }\n"


def mesh_text(name, parts, indent=" "):
    materials = []
    for part in parts:
        if part.material not in materials:
            materials.append(part.material)
    vertices, faces, face_materials = [], [], []
    for part in parts:
        base = len(vertices)
        vertices += part.vertices
        faces += [tuple(base + i for i in face) for face in part.faces]
        face_materials += [materials.index(part.material)] * len(part.faces)
    lines = [indent + "Mesh %s {" % name, indent + " %d;" % len(vertices)]
    lines += [indent + " %s;%s;%s;%s" % (*map(fmt, v[0]), ";" if i + 1 == len(vertices) else ",") for i, v in
              enumerate(vertices)]
    lines += [indent + " %d;" % len(faces)]
    lines += [indent + " 3;%d,%d,%d;%s" % (*f, ";" if i + 1 == len(faces) else ",") for i, f in enumerate(faces)]
    lines += [indent + " MeshMaterialList {", indent + "  %d;" % len(materials), indent + "  %d;" % len(faces)]
    lines += [indent + "  " + ",".join(str(m) for m in face_materials) + ";;"]
    lines += [indent + line for line in "".join(material_text(m) for m in materials).splitlines()]
    lines += [indent + " }", indent + " MeshNormals {", indent + "  %d;" % len(vertices)]
    lines += [indent + "  %s;%s;%s;%s" % (*map(fmt, v[1]), ";" if i + 1 == len(vertices) else ",") for i, v in
              enumerate(vertices)]
    lines += [indent + "  %d;" % len(faces)]
    lines += [indent + "  3;%d,%d,%d;%s" % (*f, ";" if i + 1 == len(faces) else ",") for i, f in enumerate(faces)]
    lines += [indent + " }", indent + " MeshTextureCoords {", indent + "  %d;" % len(vertices)]
    lines += [indent + "  %s;%s;%s" % (*map(fmt, v[2]), ";" if i + 1 == len(vertices) else ",") for i, v in
              enumerate(vertices)]
    lines += [indent + " }", indent + "}"]
    return "\n".join(lines), len(vertices)


IDENTITY = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1"


def static_file(title, frame, parts):
    body, _ = mesh_text(frame + "Mesh", parts, "  ")
    return ("xof 0303txt 0032\n// %s, written by assets/make_meshes.py\n\nFrame %s {\n FrameTransformMatrix { %s;; }\n%s\n}\n"
            % (title, frame, IDENTITY, body))


# ---------------------------------------------------------------- the library

def m(colour, texture=""):
    return (colour, texture)


WHITE = (1, 1, 1)
PLASTER, THATCH, TIMBER = m(WHITE, "plaster.png"), m(WHITE, "thatch.png"), m(WHITE, "timber.png")
SLATE, METAL, PAINT = m(WHITE, "slate.png"), m(WHITE, "metal.png"), m(WHITE, "paint.png")


def hut(level):
    parts = [box(PLASTER, -4, -3, 0, 4, 3, -4)]
    if level < 2:
        parts.append(roof(THATCH, -4.5, -3.5, 4.5, 3.5, -4, -7))
    else:
        parts.append(box(THATCH, -4.5, -3.5, -4, 4.5, 3.5, -6))
    if level == 0:
        parts.append(box(TIMBER, -1, -3.1, 0, 1, -3, -2.6))
        parts.append(box(TIMBER, 2, -1, -6, 3, 0, -8.5))
    return parts


def tower(level):
    sides = (12, 6)[level]
    return [cylinder(SLATE, 3, 0, -14, sides), cylinder(SLATE, 3.6, -14, -19, sides, 0)]


def cart(level):
    parts = [box(TIMBER, -3, -1.5, -1, 3, 1.5, -2.5)]
    if level < 2:
        for x in (-2, 2):
            for y in (-1.6, 1.6):
                wheel = cylinder(TIMBER, 0.9, 0, 0.3 if y > 0 else -0.3, (10, 5)[level])
                wheel.vertices = [((p[0] + x, p[2] + y, p[1] - 0.9), (n[0], n[2], n[1]), uv) for p, n, uv in
                                  wheel.vertices]
                parts.append(wheel)
    if level == 0:
        parts.append(box(PAINT, 2.2, -1.2, -2.5, 3, 1.2, -3.6))
    return parts


def boat(level):
    parts = [box(TIMBER, -5, -1.8, 0.5, 5, 1.8, -1), box(TIMBER, 5, -1, 0.5, 6.5, 1, -1)]
    if level == 0:
        parts.append(cylinder(TIMBER, 0.2, -1, -9, 6))
        parts.append(billboard(m(WHITE, "cloth.png"), 5, 6))
    return parts


def eighth_house_hall():
    """The gate's hall: a round floor, a ring of columns under a flat ring roof and a dome."""
    parts = [cylinder(m(WHITE, "stone.jpg"), 34, 1, 0, 24).two_sided(), cylinder(SLATE, 6, 0, -4, 12, 5)]
    for i in range(10):
        a = 2 * math.pi * i / 10
        column = cylinder(PLASTER, 1.4, 0, -16, 8)
        column.vertices = [((p[0] + 26 * math.cos(a), p[1] + 26 * math.sin(a), p[2]), n, uv)
                           for p, n, uv in column.vertices]
        parts.append(column)
    parts.append(cylinder(SLATE, 29, -16, -18, 24, 29))
    parts.append(sphere(m((0.55, 0.7, 0.85)), 18, 16, 8, (0, 0, -18)))
    parts.append(sphere(m((1, 0.85, 0.4)), 2.5, 8, 6, (0, 0, -6.5)))
    return parts


def market_goods():
    """Crates and a barrel stacked for sale."""
    barrel = cylinder(TIMBER, 0.7, 0, -1.6, 10)
    barrel.vertices = [((p[0] + 1.8, p[1], p[2]), n, uv) for p, n, uv in barrel.vertices]
    return [box(TIMBER, -2, -1, 0, 0, 1, -2), box(PAINT, -1.6, -0.7, -2, 0.2, 0.7, -3.4), barrel]


STATIC = [
    # number, friendly name, [(file, min_dist, parts)], extra lod keys
    (0, "Hut", [("hut_0", 0, hut(0)), ("hut_1", 150, hut(1)), ("hut_2", 400, hut(2))], ""),
    (1, "Watch tower", [("tower_0", 0, tower(0)), ("tower_1", 300, tower(1))], ""),
    (2, "Cart", [("cart_0", 0, standing(cart(0))), ("cart_1", 120, standing(cart(1))),
                 ("cart_2", 350, standing(cart(2)))], ""),
    (3, "Boat", [("boat_0", 0, standing(boat(0))), ("boat_1", 250, standing(boat(1)))], ""),
    # Trees are cut out of their picture's transparent part.
    (4, "Pine", [("pine", 0, [billboard(m(WHITE, "pine.png"), 6, 12)])],
     " billboard:\"z\" mat_set:\"no_zb_tex_alpha\""),
    (5, "Stone wall", [("wall", 0, [box(m(WHITE, "stone.jpg"), -6, -0.6, 0, 6, 0.6, -3),
                                    box(m(WHITE, "brick.jpg"), -6.2, -0.8, -3, 6.2, 0.8, -3.6)])], ""),
    (6, "Planet", [("planet", 0, [sphere(m(WHITE, "planet.png"), 1, 16, 10)])], ""),
    (7, "Moon", [("moon", 0, [sphere(m(WHITE, "moon.png"), 1, 12, 8)])], ""),
    (18, "Eighth House hall", [("eighth_house_hall", 0, eighth_house_hall())], ""),
    (19, "Market goods", [("market_goods", 0, market_goods())], ""),
    (26, "Object", [("crate", 0, [box(TIMBER, -1, -1, 0, 1, 1, -2)])], ""),
    # The island of type -2: a low green mound with a sandy rim.
    (54, "Green island", [("isle_green", 0, [cylinder(m((0.8, 0.72, 0.5)), 26, 2, -0.5, 24, 23).two_sided(),
                                              cylinder(m((0.35, 0.55, 0.25)), 23, -0.5, -2.5, 24, 0).two_sided()])],
     ""),
    (55, "Beacon", [("beacon", 0, [cylinder(METAL, 0.6, 0, -4, 8), sphere(PAINT, 0.7, 8, 6, (0, 0, -4.6))])], ""),
    (56, "Rock", [("rock", 0, [sphere(m(WHITE, "moon.png"), 1.5, 7, 5, (0, 0, -0.8))])], ""),
    (57, "Barrel", [("barrel", 0, [cylinder(TIMBER, 0.7, 0, -1.6, 10)])], ""),
    (58, "Flag", [("flag", 0, [cylinder(METAL, 0.1, 0, -5, 6), box(PAINT, 0, -0.05, -3.5, 2, 0.05, -5)])], ""),
    (59, "Crystal", [("crystal", 0, [cylinder(m((0.6, 0.8, 1.0)), 0.8, 0, -2.5, 6, 0)])], ""),
    (67, "Totem", [("totem", 0, standing([box(TIMBER, -0.5, -0.5, 0, 0.5, 0.5, -5),
                                          box(PAINT, -1.5, -0.2, -4, 1.5, 0.2, -4.5)]))], ""),
    (68, "Lantern", [("lantern", 0, [box(METAL, -0.4, -0.4, 0, 0.4, 0.4, -1), sphere(m((1, 0.9, 0.5)), 0.3, 8, 6,
                                                                                      (0, 0, -0.5))])], ""),
    (84, "Beacon fire", [("beacon_fire", 0, [cylinder(SLATE, 1.5, 0, -8, 8),
                                             sphere(m((1, 0.6, 0.2)), 1.6, 8, 6, (0, 0, -9.2))])], ""),
    # Island furniture: mesh 149 + furniture code.
    (150, "Island pine", [("isle_pine", 0, [billboard(m(WHITE, "pine.png"), 4, 8)])],
     " billboard:\"z\" mat_set:\"no_zb_tex_alpha\""),
    (151, "Cottage", [("cottage", 0, hut(1))], ""),
    (152, "Well", [("well", 0, [cylinder(m(WHITE, "stone.jpg"), 1.2, 0, -1.2, 10),
                               box(TIMBER, -1.3, -0.1, -1.2, 1.3, 0.1, -3)])], ""),
    # The selection marker: a ring that lies flat around what it marks.
    (79, "Marker", [("marker", 0, standing([cylinder(m(WHITE, "marker.png"), 2.6, 0, -0.3, 24, 2.2)]))], ""),
]


# ---------------------------------------------------------------- the walking figure

BONES = [
    # name, parent, bind offset from the parent (cm), box (x0, y0, z0, x1, y1, z1) in the bone's space, material
    ("Hips", None, (0, 0, 95), (-15, -10, -5, 15, 10, 10), "cloth"),
    ("Spine", "Hips", (0, 0, 10), (-18, -11, 0, 18, 11, 50), "cloth"),
    ("Head", "Spine", (0, 0, 52), (-10, -11, 0, 10, 11, 24), "skin"),
    ("ArmL", "Spine", (-23, 0, 46), (-6, -6, -55, 6, 6, 0), "skin"),
    ("ArmR", "Spine", (23, 0, 46), (-6, -6, -55, 6, 6, 0), "skin"),
    ("LegL", "Hips", (-9, 0, -5), (-7, -7, -90, 7, 7, 0), "cloth"),
    ("LegR", "Hips", (9, 0, -5), (-7, -7, -90, 7, 7, 0), "cloth"),
]


def bone_position(name):
    total = [0, 0, 0]
    while name:
        bone = next(b for b in BONES if b[0] == name)
        total = [t + o for t, o in zip(total, bone[2])]
        name = bone[1]
    return total


def quaternion_x(angle):
    """w, x, y, z of a turn about the bone's x axis."""
    return (math.cos(angle / 2), math.sin(angle / 2), 0.0, 0.0)


SWINGS = {
    # set: (leg swing, arm swing, bob in cm, steps a loop)
    "Loiter": (0.0, 0.06, 0.0, 1),
    "Walk": (0.45, 0.35, 1.5, 1),
    "Jog": (0.8, 0.7, 3.5, 1),
}


def figure():
    parts, weights = [], {}
    cloth, skin = m(WHITE, "cloth.png"), m(WHITE, "skin.png")
    for name, parent, _, extent, texture in BONES:
        origin = bone_position(name)
        x0, y0, z0, x1, y1, z1 = extent
        part = box(cloth if texture == "cloth" else skin, x0 + origin[0], y0 + origin[1], z0 + origin[2],
                   x1 + origin[0], y1 + origin[1], z1 + origin[2])
        # The boxes were made with z growing downward; the figure's up is +z.
        part.vertices = [(p, (n[0], n[1], -n[2]), uv) for p, n, uv in part.vertices]
        part.faces = [(a, c, b) for a, b, c in part.faces]
        parts.append((name, part))
    # Vertices are numbered in the order mesh_text writes them: part by part.
    first = 0
    for name, part in parts:
        weights[name] = list(range(first, first + len(part.vertices)))
        first += len(part.vertices)
    body, vertex_count = mesh_text("FigureBody", [p for _, p in parts], "  ")
    skin_text = ["  XSkinMeshHeader {", "   1;", "   1;", "   %d;" % len(BONES), "  }"]
    for name, *_ in BONES:
        indices = weights[name]
        x, y, z = bone_position(name)
        skin_text += ["  SkinWeights {", "   \"%s\";" % name, "   %d;" % len(indices),
                      "   " + ",".join(map(str, indices)) + ";",
                      "   " + ",".join("1.0" for _ in indices) + ";",
                      "   1,0,0,0, 0,1,0,0, 0,0,1,0, %s,%s,%s,1;;" % (fmt(-x), fmt(-y), fmt(-z)), "  }"]
    body = body[: body.rfind("\n  }")] + "\n" + "\n".join(skin_text) + "\n  }"

    def frames(parent, depth):
        text = ""
        for name, bone_parent, offset, *_ in BONES:
            if bone_parent != parent:
                continue
            pad = " " * depth
            text += ("%sFrame %s {\n%s FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %s,%s,%s,1;; }\n%s%s}\n"
                     % (pad, name, pad, *map(fmt, offset), frames(name, depth + 1), pad))
        return text

    sets = ""
    for set_name, (leg, arm, bob, _) in SWINGS.items():
        sets += "AnimationSet %s {\n" % set_name
        for name, parent, offset, *_ in BONES:
            swing = {"LegL": leg, "LegR": -leg, "ArmL": -arm, "ArmR": arm}.get(name, 0.0)
            keys = []
            for tick, phase in ((0, 0.0), (10, 1.0), (20, 0.0), (30, -1.0), (40, 0.0)):
                keys.append((tick, quaternion_x(swing * phase)))
            rotation = ",\n".join("   %d;4;%s;;" % (t, ",".join(fmt(round(v, 5)) for v in q)) for t, q in keys)
            positions = []
            for tick, phase in ((0, 0.0), (10, 1.0), (20, 0.0), (30, 1.0), (40, 0.0)):
                lift = bob * phase if name == "Hips" else 0.0
                positions.append("   %d;3;%s,%s,%s;;" % (tick, fmt(offset[0]), fmt(offset[1]), fmt(offset[2] + lift)))
            sets += (" Animation {\n  {%s}\n  AnimationKey {\n   0;\n   %d;\n%s;\n  }\n  AnimationKey {\n   2;\n   %d;\n%s;\n"
                     "  }\n }\n" % (name, len(keys), rotation, len(positions), ",\n".join(positions)))
        sets += "}\n"
    return ("xof 0303txt 0032\n// The walking figure, written by assets/make_meshes.py: %d vertices on %d bones,\n"
            "// with the animation sets Loiter, Walk and Jog.\n\nAnimTicksPerSecond {\n 30;\n}\n\n"
            "Frame Figure {\n FrameTransformMatrix { %s;; }\n%s\n%s}\n\n%s"
            % (vertex_count, len(BONES), IDENTITY, body, frames(None, 1), sets))


# ---------------------------------------------------------------- the animated effect

# Matrix-palette skinning. The library hands blend indices over as D3DCOLOR,
# which reaches a shader as (b2, b1, b0, b3) / 255 on both backends: the
# swizzle zyxw and the scale turn them back into palette numbers, so bone i
# reaches palette entry i. Up to four influences; the weight of the last one
# is what the stored weights leave.
ANIMATED_EFFECT = """\
// The animated-figure effect, written by assets/make_meshes.py.

int MATRIX_PALETTE_SIZE = 26;
float4x4 CurPalette[26];
int CurNumBones = 0;
float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float4 LightDirection : LightDirection = {0.577, 0.577, 0.577, 1};
float4 LightDiffuse : LightDiffuse = {1, 1, 1, 1};
float4 LightAmbient : LightAmbient = {0.3, 0.3, 0.3, 1};
float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};
texture Texture0 : EffectTexture0;
sampler2D Sampler0 = sampler_state { Texture = <Texture0>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };

struct SkinnedVertex {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
};

SkinnedVertex SkinVS(float4 position : POSITION, float4 weights : BLENDWEIGHT, float4 indices : BLENDINDICES,
                     float3 normal : NORMAL, float2 uv : TEXCOORD0) {
    SkinnedVertex result;
    float4 bones = indices.zyxw * 255.001953;
    float stored = weights.x + weights.y + weights.z;
    float count = CurNumBones;
    float4 w = float4(weights.x, weights.y, weights.z, 0.0);
    w = w + (1.0 - stored) * float4(step(abs(count), 0.5), step(abs(count - 1.0), 0.5),
                                    step(abs(count - 2.0), 0.5), step(abs(count - 3.0), 0.5));
    float4 p = float4(position.xyz, 1.0);
    float4 placed = mul(p, CurPalette[(int)bones.x]) * w.x + mul(p, CurPalette[(int)bones.y]) * w.y +
                    mul(p, CurPalette[(int)bones.z]) * w.z + mul(p, CurPalette[(int)bones.w]) * w.w;
    float3 turned = mul(normal, (float3x3)CurPalette[(int)bones.x]) * w.x +
                    mul(normal, (float3x3)CurPalette[(int)bones.y]) * w.y;
    result.position = mul(mul(placed, View), Projection);
    result.normal = turned;
    result.uv = uv;
    return result;
}

float4 SkinPS(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1) : COLOR {
    float4 base = tex2D(Sampler0, uv);
    float lambert = saturate(dot(normalize(normal), -LightDirection.xyz));
    float3 colour = base.rgb * (LightAmbient.rgb + MaterialDiffuse.rgb * LightDiffuse.rgb * lambert);
    return float4(colour, base.a);
}

technique TAnimVShader_VS20 {
    pass P0 {
        VertexShader = compile vs_2_0 SkinVS();
        PixelShader = compile ps_2_0 SkinPS();
    }
}

technique TAnimVShader_VS11 {
    pass P0 {
        VertexShader = compile vs_1_1 SkinVS();
        PixelShader = compile ps_2_0 SkinPS();
    }
}

// The tiers every shipped effect offers, for the material's own choice.
technique TVertexAndPixelShader3_0 {
    pass P0 {
        VertexShader = compile vs_3_0 SkinVS();
        PixelShader = compile ps_3_0 SkinPS();
    }
}

technique TVertexAndPixelShader2_0 {
    pass P0 {
        VertexShader = compile vs_2_0 SkinVS();
        PixelShader = compile ps_2_0 SkinPS();
    }
}

technique TNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <Sampler0>;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

technique TAbsoluteBasicNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <Sampler0>;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Texture;
    }
}

// Without vertex shaders the figure stands in its bind pose.
technique TAnimVShader_Software {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <Sampler0>;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}
"""


# ---------------------------------------------------------------- output

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"newline": "\n"})) as out:
        out.write(data)


def mesh_blocks():
    lines = [BEGIN]
    for number, friendly, levels, extra in STATIC:
        lines.append("mesh %d" % number)
        lines.append("  friendly name: \"%s\"" % friendly)
        for level, (name, min_dist, _) in enumerate(levels):
            lines.append("  lod level: %d min_dist: %d mesh: \"%s%s.x\" texpath: \"%s\"%s"
                         % (level, min_dist, MESH_PATH, name, TEXTURE_PATH, extra))
        lines.append("endmesh")
    lines += ["mesh -2", "  anim mesh: \"%sfigure.x\" texpath: \"%s\"" % (MESH_PATH, TEXTURE_PATH.rstrip("\\")),
              "  friendly name: \"Walker\"", "endmesh", END]
    return lines


def main():
    for number, friendly, levels, _ in STATIC:
        for name, _, parts in levels:
            write(os.path.join(MESHES, name + ".x"), static_file(friendly, name.capitalize(), parts))
    write(os.path.join(MESHES, "figure.x"), figure())
    write(os.path.join(HERE, "Effects", "Object_Animated.fx"), ANIMATED_EFFECT)
    for name, make in TEXTURE_FILES.items():
        write(os.path.join(TEXTURES, *name.split("/")), make())
    config = os.path.join(HERE, "client_dm.mlf")
    with open(config, newline="") as f:
        text = f.read().splitlines()
    if BEGIN in text:
        text = text[: text.index(BEGIN)] + text[text.index(END) + 1:]
    at = text.index("end")
    text = text[:at] + mesh_blocks() + text[at:]
    with open(config, "w", newline="\n") as out:
        out.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
