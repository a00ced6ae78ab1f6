#!/usr/bin/env python3
"""Writes the landscape files of assets/Landscapes: height fields of a few
hundred triangles each, with every triangle's face and edge planes, an octree
of cells listing the triangles of each region, and surfaces whose names carry
the material tag ("<name>__mt_<tag>__", "_p" before the closing "__" marks a
permeable surface). The layout is described in docs/landscape.md; the tags
used here are listed there for the physical-material table.

The heights come from fixed sums of waves, so the files never change.
Run from the repository root: python3 assets/make_landscapes.py
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = 0x12345678
VERSION = 2
LEAF = 0x80


def f32(value):
    """The value as the file stores it (single precision)."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(a):
    length = math.sqrt(dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length) if length > 1e-12 else (0.0, 0.0, 0.0)


def plane(normal, point):
    """A plane as stored: the normal in single precision, d = n . point in double."""
    n = tuple(f32(c) for c in normal)
    return struct.pack("<fff4xd", *n, dot(n, point))


class Landscape:
    def __init__(self):
        self.vertices = []  # (position, normal, colour, uv)
        self.triangles = []  # (a, b, c, surface)
        self.surfaces = []  # (name, texture, colour)

    def surface(self, name, texture, colour):
        self.surfaces.append((name, texture, colour))
        return len(self.surfaces) - 1

    def height_field(self, half, steps, height, surface_of):
        """Squares over [-half, half]^2; up is -z, so z = -height."""
        size = 2.0 * half / steps
        first = len(self.vertices)
        for j in range(steps + 1):
            for i in range(steps + 1):
                x, y = -half + i * size, -half + j * size
                # The vertex normal from the slope, pointing up (-z).
                dx = (height(x + 0.5, y) - height(x - 0.5, y))
                dy = (height(x, y + 0.5) - height(x, y - 0.5))
                normal = unit((dx, dy, -1.0))
                self.vertices.append(((f32(x), f32(y), f32(-height(x, y))), normal, 0xFFFFFFFF, (x / 32.0, y / 32.0)))
        at = lambda i, j: first + j * (steps + 1) + i
        for j in range(steps):
            for i in range(steps):
                corners = [at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)]
                heights = [-self.vertices[k][0][2] for k in corners]
                s = surface_of(sum(heights) / 4.0, max(heights) - min(heights))
                # Corners in this order make (B - A) x (C - B) point up.
                self.triangles.append((corners[0], corners[1], corners[2], s))
                self.triangles.append((corners[0], corners[2], corners[3], s))

    def position(self, index):
        return self.vertices[index][0]

    def overlaps(self, triangle, low, high):
        for axis in range(3):
            values = [self.position(k)[axis] for k in triangle[:3]]
            if max(values) < low[axis] or min(values) > high[axis]:
                return False
        return True

    def octree(self, max_depth, leaf_triangles):
        lows = [min(v[0][axis] for v in self.vertices) for axis in range(3)]
        highs = [max(v[0][axis] for v in self.vertices) for axis in range(3)]
        edge = max(h - l for l, h in zip(lows, highs)) + 2.0
        edge = 2.0 ** math.ceil(math.log2(edge))
        root_min = [math.floor((l + h) / 2 - edge / 2) for l, h in zip(lows, highs)]
        root_max = [m + edge for m in root_min]
        self.cells = []
        self.build(root_min, root_max, list(range(len(self.triangles))), 0, max_depth, leaf_triangles, -1)
        return root_min, root_max

    def build(self, low, high, listed, depth, max_depth, leaf_triangles, parent):
        index = len(self.cells)
        self.cells.append(None)
        centre = [(l + h) / 2 for l, h in zip(low, high)]
        children = [-1] * 8
        leaf = depth >= max_depth or len(listed) <= leaf_triangles
        if not leaf:
            for octant in range(8):
                child_low, child_high = list(low), list(centre)
                for axis in range(3):
                    if octant & (4 >> axis):
                        child_low[axis], child_high[axis] = centre[axis], high[axis]
                inside = [t for t in listed if self.overlaps(self.triangles[t], child_low, child_high)]
                if inside:
                    children[octant] = self.build(child_low, child_high, inside, depth + 1, max_depth,
                                                  leaf_triangles, index)
        self.cells[index] = (low, high, centre, parent, LEAF if leaf else 0, children, listed if leaf else [])
        return index

    def write(self, path, max_depth=5, leaf_triangles=12):
        root_min, root_max = self.octree(max_depth, leaf_triangles)
        out = bytearray()
        out += struct.pack("<IIIII", MAGIC, VERSION, len(self.vertices), len(self.triangles), len(self.cells))
        out += struct.pack("<3f3f3f", *root_min, *root_max, *[(l + h) / 2 for l, h in zip(root_min, root_max)])
        out += struct.pack("<H", len(self.surfaces))
        for position, normal, colour, uv in self.vertices:
            out += struct.pack("<3f3fI2f", *position, *normal, colour, *uv)
        counts = [0] * len(self.surfaces)
        for a, b, c, s in self.triangles:
            pa, pb, pc = self.position(a), self.position(b), self.position(c)
            face = unit(cross(sub(pb, pa), sub(pc, pb)))
            out += struct.pack("<III4x", a, b, c)
            out += plane(face, pa)
            for p, q in ((pa, pb), (pb, pc), (pc, pa)):
                out += plane(unit(cross(sub(q, p), face)), p)
            out += struct.pack("<HHI", s, 0, 0)
            counts[s] += 1
        for low, high, centre, parent, flags, children, listed in self.cells:
            out += struct.pack("<f3f3f3fiB8iI", (high[0] - low[0]) / 2, *centre, *low, *high, parent, flags,
                               *children, len(listed))
            out += struct.pack("<%dI" % len(listed), *listed)
        for (name, texture, (r, g, b)), count in zip(self.surfaces, counts):
            out += struct.pack("<17f", r, g, b, 1, r, g, b, 1, 0.1, 0.1, 0.1, 1, 0, 0, 0, 1, 8)
            out += struct.pack("<64s64sIHBB", texture.encode(), name.encode(), count, 0xFFFF, 0, 0)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


def green_isle():
    """A round island: sand at the shore, grass inland, rock on the steep hill."""
    land = Landscape()
    sand = land.surface("shore__mt_sand__", "sand.png", (0.80, 0.72, 0.48))
    grass = land.surface("meadow__mt_grass__", "grass.png", (0.30, 0.52, 0.20))
    rock = land.surface("hill__mt_rock__", "rock.png", (0.48, 0.45, 0.42))

    def height(x, y):
        r = math.hypot(x, y)
        island = 18.0 * math.exp(-(r / 70.0) ** 2) - 4.0
        hill = 22.0 * math.exp(-((x - 20) ** 2 + (y + 15) ** 2) / 500.0)
        return island + hill + 1.5 * math.sin(x / 9.0) * math.cos(y / 11.0)

    def surface_of(mean, spread):
        if spread > 5.0 or mean > 30.0:
            return rock
        return sand if mean < 2.0 else grass

    land.height_field(128.0, 16, height, surface_of)
    return land


def snow_ridge():
    """A long ridge of rock with snow on its crest."""
    land = Landscape()
    rock = land.surface("slope__mt_rock__", "rock.png", (0.45, 0.43, 0.40))
    snow = land.surface("crest__mt_snow__", "snow.png", (0.92, 0.93, 0.96))

    def height(x, y):
        return 34.0 * math.exp(-(y / 40.0) ** 2) * (1.0 + 0.25 * math.sin(x / 23.0)) - 6.0

    land.height_field(128.0, 14, height, lambda mean, spread: snow if mean > 28.0 else rock)
    return land


def main():
    folder = os.path.join(HERE, "Landscapes")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("green_isle.land", green_isle), ("snow_ridge.land", snow_ridge)):
        size = make().write(os.path.join(folder, name))
        print(f"{name}: {size} bytes")


if __name__ == "__main__":
    main()
