#!/usr/bin/env python3
"""scripts/configure in a checkout that was moved or copied.

usage: configure_test.py

A small checkout (the repository's presets, scripts/configure and a project
with nothing to build) is configured, then moved or copied elsewhere and
configured again, as ./run and ./test do: the build folder must follow the
checkout instead of stopping at CMake's "CMakeCache.txt directory is
different".
"""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def checkout(folder):
    (folder / "scripts").mkdir(parents=True)
    shutil.copy2(ROOT / "scripts" / "configure", folder / "scripts" / "configure")
    shutil.copy2(ROOT / "CMakePresets.json", folder / "CMakePresets.json")
    (folder / "CMakeLists.txt").write_text("cmake_minimum_required(VERSION 3.25)\nproject(probe NONE)\n")
    return folder


def configure(folder, preset):
    return subprocess.run([str(folder / "scripts" / "configure"), preset], capture_output=True,
                          text=True, timeout=120)


def made_for(folder, preset):
    cache = folder / "out" / "build" / preset / "CMakeCache.txt"
    for line in cache.read_text().splitlines():
        if line.startswith("CMAKE_HOME_DIRECTORY:INTERNAL="):
            return Path(line.split("=", 1)[1])
    return None


class ConfigureTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="configure-test."))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def configured(self, folder, preset):
        done = configure(folder, preset)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(made_for(folder, preset).resolve(), folder.resolve())
        return done.stdout

    def test_a_moved_or_copied_checkout_configures_afresh(self):
        for preset in ("test", "release"):
            for how in ("moved", "copied"):
                with self.subTest(preset=preset, how=how):
                    first = checkout(self.folder / f"{preset}-{how}" / "first")
                    self.configured(first, preset)
                    marker = first / "out" / "build" / preset / "left-over"
                    marker.write_text("from the first place")
                    second = first.parent / "second"
                    if how == "moved":
                        first.rename(second)
                    else:
                        shutil.copytree(first, second, symlinks=True)
                    said = self.configured(second, preset)
                    self.assertIn("configuring it afresh", said)
                    self.assertFalse((second / "out" / "build" / preset / "left-over").exists())
                    if how == "copied":
                        self.assertEqual(made_for(first, preset).resolve(), first.resolve())

    def test_a_checkout_in_its_place_keeps_its_build_folder(self):
        here = checkout(self.folder / "here")
        self.configured(here, "test")
        kept = here / "out" / "build" / "test" / "kept"
        kept.write_text("built before")
        said = self.configured(here, "test")
        self.assertNotIn("afresh", said)
        self.assertTrue(kept.exists())


if __name__ == "__main__":
    unittest.main()
