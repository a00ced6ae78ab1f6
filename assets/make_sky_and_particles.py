#!/usr/bin/env python3
"""Writes the sky's and the particle systems' data: the sky effects
(AtmosphereSphere*.fx, stars.fx), the particle effects (particles.fx,
particles_additive.fx), the sun texture, the particle textures and the
particle-system definition files of Assets/ParticleSystems.

Every template id the world and the effect events ask for has a
definition. Pictures come from fixed seeds, so the files never change.

Run from the repository root: python3 assets/make_sky_and_particles.py
"""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EFFECTS = os.path.join(HERE, "Effects")
TEXTURES = os.path.join(HERE, "Textures")
SYSTEMS = os.path.join(HERE, "ParticleSystems")
PARTICLE_TEXTURES = os.path.join(SYSTEMS, "Textures")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def radius(x, y, size):
    c = (size - 1) / 2.0
    return math.hypot(x - c, y - c) / c


def glow(size=64, power=2.0):
    return png(size, lambda x, y: (255, 255, 255, 255 * max(0.0, 1.0 - radius(x, y, size)) ** power))


def sun(size=64):
    def pixel(x, y):
        r = radius(x, y, size)
        if r < 0.14:
            return (255, 255, 255, 255)
        edge = max(0.0, 1.0 - (r - 0.14) / 0.86)
        # A small bright disc in a soft halo that fades out well before the quad's edge.
        return (255, 255, 255, 255 * (0.9 * edge ** 6 if r < 0.18 else 0.55 * edge ** 5))
    return png(size, pixel)


def smoke(size=64, seed=7):
    rng = random.Random(seed)
    blobs = [(rng.uniform(0.3, 0.7) * size, rng.uniform(0.3, 0.7) * size, rng.uniform(0.18, 0.3) * size) for _ in range(7)]

    def pixel(x, y):
        a = 0.0
        for bx, by, br in blobs:
            d = math.hypot(x - bx, y - by) / br
            a = max(a, max(0.0, 1.0 - d) ** 1.5)
        a *= max(0.0, 1.0 - radius(x, y, size)) ** 0.5
        shade = 200 + 55 * a
        return (shade, shade, shade, 255 * a)
    return png(size, pixel)


def spark(size=32):
    def pixel(x, y):
        c = (size - 1) / 2.0
        dx, dy = abs(x - c) / c, abs(y - c) / c
        cross = max(max(0.0, 1.0 - dx * 6) * max(0.0, 1.0 - dy), max(0.0, 1.0 - dy * 6) * max(0.0, 1.0 - dx))
        dot = max(0.0, 1.0 - radius(x, y, size) * 2.5)
        return (255, 255, 255, 255 * min(1.0, max(cross * 0.8, dot)))
    return png(size, pixel)


def ring(size=64):
    def pixel(x, y):
        r = radius(x, y, size)
        return (255, 255, 255, 255 * max(0.0, 1.0 - abs(r - 0.75) / 0.2) ** 2)
    return png(size, pixel)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"newline": "\n"})) as out:
        out.write(data)


HEADER = """// {note}
// Written by assets/make_sky_and_particles.py.

float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float FromMidnight : FromMidnight = 0.5;
float FogDensity : FogDensity = 0;
"""

TIERS = ["TVertexAndPixelShader3_0", "TVertexAndPixelShader2_0", "TNoShader", "TAbsoluteBasicNoShader"]


def technique(name, states):
    """The same fixed-function pass under every tier's technique name: the
    transforms, no lighting, the pass's own states, stage 1 switched off."""
    lines = ["WorldTransform[0] = <World>;", "ViewTransform = <View>;", "ProjectionTransform = <Projection>;",
             "Lighting = FALSE;"] + states + ["ColorOp[1] = Disable;", "AlphaOp[1] = Disable;",
                                              "VertexShader = NULL;", "PixelShader = NULL;"]
    body = "".join("        %s\n" % line for line in lines)
    return "".join("\n// %s\ntechnique %s {\n    pass P0 {\n%s    }\n}\n" % (name, tier, body) for tier in TIERS)


def sphere(note, blend, factor):
    return HEADER.format(note=note) + technique("TSkySphere", [
        "ZEnable = FALSE;", "ZWriteEnable = FALSE;", "CullMode = NONE;", "AlphaBlendEnable = %s;" % blend,
        "SrcBlend = SrcAlpha;", "DestBlend = InvSrcAlpha;", "TextureFactor = %s;" % factor,
        "ColorOp[0] = SelectArg1;", "ColorArg1[0] = Diffuse;", "AlphaOp[0] = Modulate;", "AlphaArg1[0] = Diffuse;",
        "AlphaArg2[0] = TFactor;"])


def stars(note):
    return HEADER.format(note=note) + "float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};\n" + technique(
        "TStars", ["ZEnable = FALSE;", "ZWriteEnable = FALSE;", "AlphaBlendEnable = TRUE;", "SrcBlend = SrcAlpha;",
                   "DestBlend = One;", "PointSize = 2.0;", "ColorOp[0] = SelectArg1;", "ColorArg1[0] = Diffuse;",
                   "AlphaOp[0] = SelectArg1;", "AlphaArg1[0] = Diffuse;"])


def particles(note, dest):
    return HEADER.format(note=note) + (
        "texture Texture0 : LoadTexture0;\n"
        "sampler2D Sampler0 = sampler_state { Texture = <Texture0>; MinFilter = Linear; MagFilter = Linear; "
        "MipFilter = Linear; AddressU = Clamp; AddressV = Clamp; };\n") + technique(
        "TParticles", ["ZEnable = TRUE;", "ZWriteEnable = FALSE;", "CullMode = NONE;", "AlphaBlendEnable = TRUE;",
                       "SrcBlend = SrcAlpha;", "DestBlend = %s;" % dest, "Sampler[0] = <Sampler0>;",
                       "ColorOp[0] = Modulate;", "ColorArg1[0] = Texture;", "ColorArg2[0] = Diffuse;",
                       "AlphaOp[0] = Modulate;", "AlphaArg1[0] = Texture;", "AlphaArg2[0] = Diffuse;"])


def effects():
    write(os.path.join(EFFECTS, "AtmosphereSphere.fx"),
          sphere("The outer sky sphere: its vertex colours, opaque.", "FALSE", "0xFFFFFFFF"))
    write(os.path.join(EFFECTS, "AtmosphereSphereInner.fx"),
          sphere("The inner sky sphere: a thin haze over the sun, planet and moon.", "TRUE", "0x30FFFFFF"))
    write(os.path.join(EFFECTS, "AtmosphereSphereSuperSimple.fx"),
          sphere("Both sky spheres when the others cannot be made: a faint wash of the vertex colours.", "TRUE",
                 "0x60FFFFFF"))
    write(os.path.join(EFFECTS, "stars.fx"), stars("The star field: points in the star colour."))
    write(os.path.join(EFFECTS, "particles.fx"),
          particles("Particles: textured quads in their vertex colours, blended over the scene.", "InvSrcAlpha"))
    write(os.path.join(EFFECTS, "particles_additive.fx"),
          particles("Glowing particles: textured quads added to the scene.", "One"))


# Looks: (texture, effect, emitter, duration, count, lifespan, lifespan variance, velocity, velocity variance,
# acceleration, mass, colours initial / middle / final, range min / max, scaling start w/h, end w/h, variance)
LOOKS = {
    "glow": dict(texture="glow.png", additive=True, emitter="point", duration="continuous", count=12, life=0.6,
                 lifevar=0.2, velocity=(0, 0, 0), velvar=(0.01, 0.01, 0.01), accel=1.0, mass=0.0,
                 colours=((1, 1, 1, 0.9), (1, 1, 1, 0.6), (1, 1, 1, 0)), range=((-0.1, -0.1, -0.1), (0.1, 0.1, 0.1)),
                 scale=(0.6, 0.6, 0.2, 0.2, 0.1)),
    "trail": dict(texture="glow.png", additive=True, emitter="point", duration="continuous", count=40, life=1.2,
                  lifevar=0.3, velocity=(0, 0, 0), velvar=(0.01, 0.01, 0.01), accel=0.95, mass=-0.02,
                  colours=((0.6, 0.8, 1, 0.9), (0.4, 0.6, 1, 0.5), (0.2, 0.3, 0.8, 0)),
                  range=((-0.1, -0.1, -0.1), (0.1, 0.1, 0.1)), scale=(0.5, 0.5, 1.2, 1.2, 0.1)),
    "smoke": dict(texture="smoke.png", additive=False, emitter="point", duration="continuous", count=30, life=3.0,
                  lifevar=0.8, velocity=(0, 0, -0.05), velvar=(0.015, 0.015, 0.01), accel=0.995, mass=-0.004,
                  colours=((0.5, 0.5, 0.5, 0.6), (0.45, 0.45, 0.45, 0.4), (0.4, 0.4, 0.4, 0)),
                  range=((-0.3, -0.3, 0), (0.3, 0.3, 0)), scale=(0.8, 0.8, 3.0, 3.0, 0.3)),
    "flame": dict(texture="smoke.png", additive=True, emitter="point", duration="continuous", count=40, life=0.8,
                  lifevar=0.3, velocity=(0, 0, -0.07), velvar=(0.02, 0.02, 0.015), accel=0.98, mass=-0.01,
                  colours=((1, 0.9, 0.4, 0.9), (1, 0.5, 0.1, 0.6), (0.6, 0.1, 0.0, 0)),
                  range=((-0.3, -0.3, 0), (0.3, 0.3, 0)), scale=(1.0, 1.0, 0.3, 0.3, 0.2)),
    "sparks": dict(texture="spark.png", additive=True, emitter="point", duration="continuous", count=30, life=0.7,
                   lifevar=0.3, velocity=(0, 0, -0.1), velvar=(0.12, 0.12, 0.08), accel=0.97, mass=0.05,
                   colours=((1, 1, 0.7, 1), (1, 0.7, 0.2, 0.9), (1, 0.3, 0, 0)),
                   range=((-0.1, -0.1, 0), (0.1, 0.1, 0)), scale=(0.3, 0.3, 0.1, 0.1, 0.05)),
    "mist": dict(texture="smoke.png", additive=False, emitter="point", duration="continuous", count=30, life=2.5,
                 lifevar=0.6, velocity=(0, 0, -0.03), velvar=(0.02, 0.02, 0.01), accel=0.98, mass=0.0,
                 colours=((0.9, 0.95, 1, 0.5), (0.9, 0.95, 1, 0.3), (0.9, 0.95, 1, 0)),
                 range=((-0.5, -0.5, 0), (0.5, 0.5, 0)), scale=(1.0, 1.0, 3.5, 3.5, 0.3)),
    "burst": dict(texture="glow.png", additive=True, emitter="point", duration="oneshot", count=40, life=1.2,
                  lifevar=0.4, velocity=(0, 0, 0), velvar=(0.25, 0.25, 0.25), accel=0.93, mass=0.0,
                  colours=((1, 1, 0.8, 1), (1, 0.6, 0.2, 0.8), (0.5, 0.1, 0.0, 0)),
                  range=((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)), scale=(2.5, 2.5, 5.0, 5.0, 0.5)),
    "debris": dict(texture="spark.png", additive=True, emitter="point", duration="oneshot", count=40, life=1.6,
                   lifevar=0.5, velocity=(0, 0, -0.3), velvar=(0.35, 0.35, 0.2), accel=0.98, mass=0.08,
                   colours=((1, 0.9, 0.6, 1), (1, 0.5, 0.1, 0.9), (0.3, 0.1, 0.0, 0)),
                   range=((-0.2, -0.2, -0.2), (0.2, 0.2, 0.2)), scale=(0.6, 0.6, 0.3, 0.3, 0.1)),
    "cloud": dict(texture="smoke.png", additive=False, emitter="point", duration="oneshot", count=25, life=4.0,
                  lifevar=1.0, velocity=(0, 0, -0.04), velvar=(0.08, 0.08, 0.03), accel=0.97, mass=-0.005,
                  colours=((0.3, 0.28, 0.25, 0.8), (0.25, 0.24, 0.22, 0.5), (0.2, 0.2, 0.2, 0)),
                  range=((-1, -1, -1), (1, 1, 1)), scale=(3.0, 3.0, 8.0, 8.0, 0.8)),
    "ring": dict(texture="ring.png", additive=True, emitter="point", duration="oneshot", count=3, life=0.8,
                 lifevar=0.1, velocity=(0, 0, 0), velvar=(0, 0, 0), accel=0.0, mass=0.0,
                 colours=((1, 1, 1, 0.9), (0.8, 0.9, 1, 0.5), (0.6, 0.8, 1, 0)),
                 range=((0, 0, 0), (0, 0, 0)), scale=(1.0, 1.0, 14.0, 14.0, 1.0)),
    "beam": dict(texture="glow.png", additive=True, emitter="directional", duration="continuous", count=60, life=1.5,
                 lifevar=0.2, velocity=(0.6, 0.6, 0.6), velvar=(0.02, 0.02, 0.02), accel=1.0, mass=0.0,
                 colours=((0.5, 1, 1, 1), (0.3, 0.7, 1, 0.8), (0.2, 0.4, 1, 0)),
                 range=((0, 0, 0), (0, 0, 0)), scale=(0.5, 0.5, 0.3, 0.3, 0.05)),
}

# id, name, look, changes
SYSTEMS_TABLE = {
    "vessels.zps": [
        (1000, "engine_trail_small", "trail", {}),
        (1001, "engine_trail_medium", "trail", dict(count=60, scale=(0.8, 0.8, 1.8, 1.8, 0.1))),
        (1002, "engine_trail_large", "trail", dict(count=80, scale=(1.2, 1.2, 2.6, 2.6, 0.2))),
        (1010, "beacon_red", "glow", dict(colours=((1, 0.2, 0.1, 1), (1, 0.1, 0.1, 0.6), (0.6, 0, 0, 0)))),
        (1011, "beacon_green", "glow", dict(colours=((0.2, 1, 0.3, 1), (0.1, 1, 0.2, 0.6), (0, 0.5, 0, 0)))),
        (1012, "damage_fire", "flame", {}),
        (1013, "damage_smoke", "smoke", dict(colours=((0.15, 0.15, 0.15, 0.7), (0.12, 0.12, 0.12, 0.5), (0.1, 0.1, 0.1, 0)))),
        (1016, "hover_dust", "mist", dict(colours=((0.7, 0.6, 0.45, 0.5), (0.65, 0.55, 0.4, 0.3), (0.6, 0.5, 0.4, 0)))),
        (1017, "water_spray", "mist", dict(velocity=(0, 0, -0.08), mass=0.03)),
        (1020, "wake_foam", "mist", dict(colours=((1, 1, 1, 0.6), (0.9, 0.95, 1, 0.4), (0.8, 0.9, 1, 0)), mass=0.0,
                                         velocity=(0, 0, 0))),
        (1021, "torch_flame", "flame", dict(count=20, scale=(0.5, 0.5, 0.15, 0.15, 0.1))),
        (1031, "rocket_flame", "flame", dict(velocity=(0, 0, 0.08), mass=0.0, count=50)),
        (1032, "rocket_smoke", "smoke", dict(velocity=(0, 0, 0.05), mass=0.0, count=50)),
        (1033, "muzzle_glow", "glow", dict(colours=((1, 0.8, 0.4, 1), (1, 0.5, 0.1, 0.6), (0.5, 0.1, 0, 0)))),
        (1034, "heat_shimmer", "mist", dict(colours=((1, 0.9, 0.8, 0.15), (1, 0.9, 0.8, 0.1), (1, 0.9, 0.8, 0)))),
        (1035, "shield_sparkle", "sparks", dict(colours=((0.6, 0.9, 1, 1), (0.4, 0.7, 1, 0.8), (0.2, 0.4, 1, 0)),
                                               mass=0.0, velocity=(0, 0, 0))),
        (1036, "teleport_swirl", "glow", dict(count=30, velvar=(0.05, 0.05, 0.05),
                                              colours=((0.8, 0.5, 1, 1), (0.6, 0.3, 1, 0.7), (0.3, 0.1, 0.8, 0)))),
        (1075, "landing_lights", "glow", dict(colours=((1, 1, 0.8, 1), (1, 1, 0.7, 0.7), (1, 1, 0.6, 0)))),
    ],
    "structures.zps": [
        (1003, "chimney_smoke", "smoke", {}),
        (1004, "steam_vent", "mist", {}),
        (1005, "exhaust_smoke", "smoke", dict(colours=((0.25, 0.25, 0.25, 0.6), (0.2, 0.2, 0.2, 0.4), (0.15, 0.15, 0.15, 0)))),
        (1009, "furnace_sparks", "sparks", {}),
        (1014, "generator_sparks", "sparks", dict(colours=((0.7, 1, 1, 1), (0.3, 0.8, 1, 0.8), (0.1, 0.3, 1, 0)))),
        (1015, "radar_glow", "glow", dict(colours=((0.3, 1, 0.5, 0.8), (0.2, 0.9, 0.4, 0.5), (0, 0.5, 0.2, 0)))),
        (1018, "drill_dust", "mist", dict(colours=((0.6, 0.5, 0.4, 0.6), (0.55, 0.45, 0.35, 0.4), (0.5, 0.4, 0.3, 0)))),
        (1019, "drill_sparks", "sparks", {}),
        (1037, "mining_debris", "sparks", dict(texture="smoke.png", additive=False, mass=0.1,
                                               colours=((0.5, 0.4, 0.3, 1), (0.45, 0.35, 0.25, 0.8), (0.4, 0.3, 0.2, 0)))),
        (1038, "refinery_steam", "mist", dict(count=40)),
        (1039, "pump_bubbles", "glow", dict(velocity=(0, 0, -0.05), colours=((0.8, 0.9, 1, 0.7), (0.7, 0.85, 1, 0.5), (0.6, 0.8, 1, 0)))),
        (1040, "antenna_sparks", "sparks", dict(count=10, colours=((0.8, 0.9, 1, 1), (0.5, 0.7, 1, 0.8), (0.3, 0.4, 1, 0)))),
    ],
    "islands.zps": [
        (1006, "volcano_smoke", "smoke", dict(count=50, scale=(3.0, 3.0, 12.0, 12.0, 1.0), life=6.0,
                                              range=((-2, -2, 0), (2, 2, 0)))),
        (1007, "geyser_mist", "mist", dict(count=40, velocity=(0, 0, -0.15), mass=0.01)),
        (1008, "island_glimmer", "glow", dict(count=20, range=((-6, -6, -2), (6, 6, 0)), life=2.0,
                                              colours=((1, 1, 0.6, 0), (1, 1, 0.6, 0.8), (1, 1, 0.6, 0)))),
    ],
    "events.zps": [
        (1022, "explosion_fireball", "burst", {}),
        (1023, "impact_flash", "burst", dict(count=10, life=0.5, scale=(4.0, 4.0, 6.0, 6.0, 0.5))),
        (1024, "explosion_debris", "debris", {}),
        (1025, "explosion_smoke", "cloud", {}),
        (1026, "explosion_fireball_large", "burst", dict(count=60, scale=(5.0, 5.0, 10.0, 10.0, 1.0))),
        (1027, "explosion_debris_large", "debris", dict(count=60, velvar=(0.6, 0.6, 0.4))),
        (1028, "explosion_smoke_large", "cloud", dict(count=40, scale=(6.0, 6.0, 14.0, 14.0, 1.5))),
        (1041, "distant_impact", "ring", {}),
        (1053, "flash", "burst", dict(count=6, life=0.3, colours=((1, 1, 1, 1), (0.9, 0.95, 1, 0.6), (0.8, 0.9, 1, 0)))),
        (1054, "beam_blue", "beam", {}),
        (1055, "beam_red", "beam", dict(colours=((1, 0.6, 0.4, 1), (1, 0.3, 0.2, 0.8), (0.8, 0.1, 0.1, 0)))),
        (1059, "hit_sparks", "debris", dict(count=25, life=0.8)),
        (1060, "hit_smoke", "cloud", dict(count=10, life=2.0)),
        (1064, "shock_ring", "ring", dict(colours=((1, 0.9, 0.6, 1), (1, 0.6, 0.3, 0.5), (0.8, 0.3, 0.1, 0)))),
        (1067, "plasma_burst", "burst", dict(colours=((0.7, 1, 1, 1), (0.3, 0.7, 1, 0.8), (0.1, 0.2, 0.8, 0)))),
        (1068, "plasma_debris", "debris", dict(colours=((0.7, 1, 1, 1), (0.3, 0.7, 1, 0.8), (0.1, 0.2, 0.8, 0)))),
        (1069, "plasma_ring", "ring", dict(colours=((0.6, 1, 1, 1), (0.3, 0.7, 1, 0.5), (0.1, 0.3, 1, 0)))),
        (1070, "violet_burst", "burst", dict(colours=((1, 0.7, 1, 1), (0.8, 0.3, 1, 0.8), (0.4, 0.1, 0.6, 0)))),
        (1071, "violet_debris", "debris", dict(colours=((1, 0.7, 1, 1), (0.8, 0.3, 1, 0.8), (0.4, 0.1, 0.6, 0)))),
        (1072, "violet_smoke", "cloud", dict(colours=((0.3, 0.2, 0.35, 0.8), (0.25, 0.2, 0.3, 0.5), (0.2, 0.15, 0.25, 0)))),
        (1076, "tractor_beam", "beam", dict(colours=((0.9, 1, 0.6, 1), (0.6, 1, 0.4, 0.8), (0.3, 0.8, 0.2, 0)))),
    ],
}


def fmt(values):
    return ", ".join(("%g" % v) for v in values)


def definition(system_id, name, look, changes):
    p = dict(LOOKS[look])
    p.update(changes)
    initial, middle, final = p["colours"]
    lines = [
        "particlesystembegin %s" % name,
        "    // %s, from the %s look" % (name.replace("_", " "), look),
        "systemid %d" % system_id,
        "systemauthor Orvandel",
        "emittertype %s" % p["emitter"],
        "emitterduration %s" % p["duration"],
        "emitternumparticles %d" % p["count"],
        "emitterorientation 0, 0, -1",
        "particlelifespan %g" % p["life"],
        "particlelifespanvariance %g" % p["lifevar"],
        "particlevelocity %s" % fmt(p["velocity"]),
        "particlevelocityvariance %s" % fmt(p["velvar"]),
        "particleacceleration %g" % p["accel"],
        "particlemass %g" % p["mass"],
        "particlecolorinitial %s" % fmt(initial),
        "particlecolormiddle %s" % fmt(middle),
        "particlecolorfinal %s" % fmt(final),
        "particleemitterrangetype box",
        "particleemitterrangemin %s" % fmt(p["range"][0]),
        "particleemitterrangemax %s" % fmt(p["range"][1]),
        "setparticlescaling %s" % fmt(p["scale"]),
        "particletexture %s" % p["texture"],
        "effectfile assets\\effects\\%s" % ("particles_additive.fx" if p["additive"] else "particles.fx"),
    ]
    if p["emitter"] == "directional":
        lines.append("particlestartchance 0.5")
    lines.append("particlesystemend -")
    return "\n".join(lines) + "\n"


def systems():
    for file_name, entries in SYSTEMS_TABLE.items():
        text = ["// Particle systems: %s. Written by assets/make_sky_and_particles.py.\n" % file_name[:-4]]
        for system_id, name, look, changes in entries:
            text.append("\n" + definition(system_id, name, look, changes))
        write(os.path.join(SYSTEMS, file_name), "".join(text))


def main():
    effects()
    write(os.path.join(TEXTURES, "Sky", "sun.png"), sun())
    write(os.path.join(PARTICLE_TEXTURES, "glow.png"), glow())
    write(os.path.join(PARTICLE_TEXTURES, "smoke.png"), smoke())
    write(os.path.join(PARTICLE_TEXTURES, "spark.png"), spark())
    write(os.path.join(PARTICLE_TEXTURES, "ring.png"), ring())
    systems()


if __name__ == "__main__":
    main()
