#!/usr/bin/env python3
"""Writes the client's sounds: small original WAVE clips (mono, 8-bit, 11,025 Hz),
the audio definition file client_am.maud and the streamed log-on tune
Extras/introTune.wav. Run from anywhere; the files land in assets/Audio/."""

import math
import os
import struct
import wave

RATE = 11025
HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.join(HERE, "Audio")


class Noise:
    """The C-style 15-bit generator, so every run writes the same bytes."""

    def __init__(self, seed):
        self.seed = seed

    def next(self):
        self.seed = (self.seed * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.seed >> 16) & 0x7FFF) / 16383.5 - 1.0


def envelope(i, n, attack=0.01, release=0.3):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / (release * length)) if release > 0 else 1.0
    return max(0.0, a * r)


def tone(freqs, seconds, volume=0.6, attack=0.005, release=0.5, sweep=0.0, noise=0.0, seed=1, tremolo=0.0):
    n = int(seconds * RATE)
    gen = Noise(seed)
    out = []
    phase = [0.0] * len(freqs)
    smooth = 0.0
    for i in range(n):
        t = i / RATE
        v = 0.0
        for k, f in enumerate(freqs):
            phase[k] += 2 * math.pi * f * (1.0 + sweep * t) / RATE
            v += math.sin(phase[k]) / len(freqs)
        if noise:
            smooth += (gen.next() - smooth) * 0.25  # a little low-pass: rumble, not hiss
            v = v * (1.0 - noise) + smooth * noise * 2.0
        if tremolo:
            v *= 0.75 + 0.25 * math.sin(2 * math.pi * tremolo * t)
        out.append(v * volume * envelope(i, n, attack, release))
    return out


def loop_safe(samples, fade=0.05):
    """Crossfades the ends so a looping voice does not click."""
    n = len(samples)
    m = int(fade * RATE)
    for i in range(m):
        w = i / m
        samples[i] = samples[i] * w + samples[n - m + i] * (1.0 - w)
    return samples[: n - m]


def write(name, samples):
    path = os.path.join(AUDIO, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = bytes(max(0, min(255, int(round(128 + 127 * max(-1.0, min(1.0, s)))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data)


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def tune(melody, beat, bass=None, volume=0.5):
    """melody: (midi note or None, beats) pairs; bass under each bar of four beats."""
    out = []
    for pitch, beats in melody:
        secs = beats * beat
        if pitch is None:
            out.extend([0.0] * int(secs * RATE))
        else:
            out.extend(tone([note(pitch), note(pitch) * 2.0], secs, volume, 0.01, 0.6))
    if bass:
        bar = 4 * beat
        low = []
        for pitch in bass:
            low.extend(tone([note(pitch)], bar, 0.35, 0.05, 0.3))
        low.extend([0.0] * max(0, len(out) - len(low)))
        out = [a + b for a, b in zip(out, low)]
    return out


# 2D sounds (performances): id, file, friendly name, samples.
def two_d():
    return [
        (1, "notice.wav", "notice chime", concat(tone([988], 0.09, 0.5), tone([1319], 0.16, 0.5))),
        (2, "confirm.wav", "confirmation", concat(tone([660], 0.07, 0.5), tone([880], 0.1, 0.5))),
        (3, "alert.wav", "alert", concat(tone([740], 0.12, 0.6), tone([740], 0.12, 0.6))),
        (4, "refused.wav", "refusal buzz", tone([180, 190], 0.25, 0.6, release=0.2)),
        (5, "success.wav", "success", concat(tone([523], 0.08), tone([659], 0.08), tone([784], 0.16))),
        (6, "warning.wav", "warning", tone([440], 0.4, 0.6, tremolo=12.0)),
        (10, "click.wav", "button click", tone([1500], 0.03, 0.6, release=0.8, noise=0.3, seed=10)),
        (11, "check_on.wav", "box checked", tone([1200], 0.04, 0.5, release=0.7)),
        (12, "check_off.wav", "box unchecked", tone([900], 0.04, 0.5, release=0.7)),
        (13, "enter.wav", "text entered", concat(tone([1046], 0.04, 0.4), tone([1318], 0.05, 0.4))),
        (14, "window.wav", "window raised", tone([600], 0.08, 0.35, sweep=2.0)),
        (20, "logon_loop.wav", "log-on music",
         tune([(69, 1), (72, 1), (76, 1), (74, 1), (72, 2), (69, 2)], 0.3, bass=[45, 41])),
        (21, "impact_far_small.wav", "distant impact, small", tone([60], 0.4, 0.6, noise=0.8, seed=21)),
        (22, "impact_far_medium.wav", "distant impact, medium", tone([50], 0.7, 0.7, noise=0.8, seed=22)),
        (23, "impact_far_large.wav", "distant impact, large", tone([40], 1.1, 0.8, noise=0.85, seed=23)),
    ]


# 3D sounds (threedee): id, file, samples, looping ambience.
def three_d():
    sounds = [
        (30, "explosion.wav", tone([70], 0.9, 0.9, noise=0.85, seed=30)),
        (31, "explosion_big.wav", tone([45], 1.4, 0.9, noise=0.9, seed=31)),
        (32, "shot_light.wav", tone([900], 0.15, 0.6, sweep=-3.0, noise=0.3, seed=32)),
        (33, "shot_heavy.wav", tone([300], 0.3, 0.7, sweep=-2.0, noise=0.5, seed=33)),
        (34, "thud.wav", tone([90], 0.25, 0.7, noise=0.4, seed=34)),
        (35, "splash.wav", tone([200], 0.6, 0.6, noise=0.9, seed=35)),
        (36, "beam.wav", tone([1200, 1210], 0.5, 0.5, tremolo=30.0)),
        (37, "clank.wav", tone([430, 1170], 0.2, 0.6, release=0.9)),
        (38, "crackle.wav", tone([2000], 0.5, 0.5, noise=0.95, seed=38)),
        (39, "horn.wav", tone([220, 277], 0.7, 0.6)),
        (40, "launch.wav", tone([150], 0.9, 0.7, sweep=1.5, noise=0.6, seed=40)),
        # Sounds of object classes: moving, idle and ambient.
        (41, "engine_small.wav", loop_safe(tone([110, 220], 1.0, 0.5, 0, 0, noise=0.3, seed=41, tremolo=8))),
        (42, "engine_large.wav", loop_safe(tone([55, 110], 1.0, 0.6, 0, 0, noise=0.4, seed=42, tremolo=4))),
        (43, "rotor.wav", loop_safe(tone([80], 1.0, 0.6, 0, 0, noise=0.5, seed=43, tremolo=14))),
        (44, "machinery.wav", loop_safe(tone([140, 210], 1.0, 0.4, 0, 0, noise=0.2, seed=44, tremolo=3))),
        (45, "generator_hum.wav", loop_safe(tone([100, 150], 1.0, 0.35, 0, 0))),
        (46, "creature.wav", loop_safe(tone([300, 305], 1.0, 0.3, 0, 0, tremolo=2))),
        # View transitions.
        (80, "whoosh_in.wav", tone([300], 0.5, 0.5, sweep=2.0, noise=0.7, seed=80)),
        (81, "whoosh_out.wav", tone([600], 0.5, 0.5, sweep=-1.5, noise=0.7, seed=81)),
        (82, "whoosh_up.wav", tone([400], 0.4, 0.5, sweep=3.0, noise=0.6, seed=82)),
        (83, "whoosh_down.wav", tone([800], 0.4, 0.5, sweep=-1.8, noise=0.6, seed=83)),
        (84, "whoosh_long.wav", tone([250], 0.8, 0.5, sweep=1.0, noise=0.7, seed=84)),
        # Ambience of the views.
        (90, "ambient_map.wav", loop_safe(tone([65, 98], 1.2, 0.3, 0, 0, tremolo=0.8))),
        (91, "ambient_ship.wav", loop_safe(tone([120], 1.2, 0.3, 0, 0, noise=0.3, seed=91, tremolo=1.5))),
        (92, "ambient_finder.wav", loop_safe(tone([82, 123], 1.2, 0.25, 0, 0, tremolo=0.5))),
        (93, "ambient_wind.wav", loop_safe(tone([200], 1.2, 0.4, 0, 0, noise=0.95, seed=93, tremolo=0.7))),
        (100, "ambient_sea.wav", loop_safe(tone([90], 1.2, 0.4, 0, 0, noise=0.9, seed=100, tremolo=0.4))),
    ]
    # Islands by type 1 to 10: surf with a tint of their own.
    for kind in range(1, 11):
        sounds.append((100 + kind, "island_%02d.wav" % kind,
                       loop_safe(tone([60 + 12 * kind], 1.0, 0.35, 0, 0, noise=0.8, seed=100 + kind,
                                      tremolo=0.3 + 0.1 * kind))))
    return sounds


def intro_tune():
    # Eight bars at 100 beats a minute: a little over nineteen seconds.
    melody = [
        (64, 1), (67, 1), (71, 2), (69, 1), (67, 1), (64, 2),
        (62, 1), (64, 1), (67, 2), (66, 1), (64, 1), (62, 2),
        (64, 1), (67, 1), (71, 1), (74, 1), (72, 2), (71, 2),
        (69, 1), (67, 1), (66, 1), (62, 1), (64, 4),
    ]
    return tune(melody, 0.6, bass=[40, 38, 43, 45, 40, 47, 45, 40])


def main():
    lines = [
        "// Audio definitions of Orvandel, written by assets/make_audio.py.",
        "// performance <0-29>: music and 2D effects, named under the performancepath folder.",
        "// threedee <30-159>: positional effects, mono WAVE files named from the installation folder.",
        "// 1-6 notices, 10-14 interface sounds, 20 log-on music, 21-23 distant impacts;",
        "// 30-40 effect events, 41-46 sounds of object classes, 80-84 view transitions,",
        "// 90-93 and 100 ambience of the views, 101-110 islands by type.",
    ]
    first = True
    for ident, name, friendly, samples in two_d():
        write(name, samples)
        path = ' performancepath:"Assets\\Audio"' if first else ""
        first = False
        lines.append('performance %d%s friendly:"%s" sound:"%s"' % (ident, path, friendly, name))
    for ident, name, samples in three_d():
        write(name, samples)
        lines.append('threedee %d sound:"Assets\\Audio\\%s"' % (ident, name))
    lines.append("end")
    with open(os.path.join(AUDIO, "client_am.maud"), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    write(os.path.join("Extras", "introTune.wav"), intro_tune())


if __name__ == "__main__":
    main()
