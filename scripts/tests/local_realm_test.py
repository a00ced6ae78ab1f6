#!/usr/bin/env python3
"""scripts/local-realm run against the services of a build folder.

usage: local_realm_test.py BUILD_FOLDER

Each case runs in private XDG folders and a private realm folder; the game
servers listen on a free pair of ports (HM_GAME_PORT_BASE), never on 2000.
Checks that a start right after a stop (or over a running realm) brings every
service up again, that stop returns only once its services have ended, and
that a service that cannot come up fails the start with the end of its log.
"""

import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "local-realm"
BUILD = None


def ephemeral_low():
    """The first port the kernel hands out for port 0 and outgoing connections."""
    try:
        return int(Path("/proc/sys/net/ipv4/ip_local_port_range").read_text().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def free_port_pair():
    """A base such that base + 1 and base + 2 were both free just now.

    Below the kernel's ephemeral range: the other tests' connections and
    servers on port 0 take ports from that range at any moment, so a pair
    from it may be taken again before the realm listens on it.
    """
    low = 10000
    high = min(ephemeral_low(), 65536) - 3
    if high <= low:
        low, high = 1024, 65533
    chance = random.Random()
    for _ in range(200):
        base = chance.randrange(low, high)
        try:
            for port in (base + 1, base + 2):
                with socket.socket() as probe:
                    probe.bind(("127.0.0.1", port))
            return base
        except OSError:
            continue
    raise RuntimeError("no two free ports side by side")


def listening(port):
    with socket.socket() as client:
        client.settimeout(2)
        return client.connect_ex(("127.0.0.1", port)) == 0


def alive(pid):
    try:
        state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, IndexError):
        return False
    return state != "Z"


class LocalRealmTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="local-realm-test."))
        self.realm = self.folder / "realm"
        install = self.folder / "install"
        (install / "Assets").mkdir(parents=True)
        shutil.copy(Path(BUILD) / "setup" / "_build_version", install / "Assets" / "_build_version")
        self.base = free_port_pair()
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
            path = self.folder / name.lower()
            path.mkdir(mode=0o700)
            self.env[name] = str(path)
        self.env.update(HM_BUILD=str(BUILD), HM_INSTALL=str(install), HM_REALM=str(self.realm),
                        HM_GAME_PORT_BASE=str(self.base))

    def tearDown(self):
        self.realm_command("stop")
        shutil.rmtree(self.folder, ignore_errors=True)

    def realm_command(self, verb):
        return subprocess.run([str(SCRIPT), verb], env=self.env, capture_output=True, text=True, timeout=120)

    def pids(self):
        path = self.realm / "realm.pids"
        if not path.exists():
            return {}
        return {name: int(pid) for name, pid in (line.split() for line in path.read_text().splitlines())}

    def assert_started(self, result):
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("The local realm is running", result.stdout)
        for n in (1, 2):
            self.assertTrue(listening(self.base + n), f"game server {n} is not listening\n{result.stdout}")
        self.assertEqual(sorted(self.pids()),
                         ["account_service", "ftp", "game_server_1", "game_server_2", "update_server"])

    def test_a_start_over_a_running_realm_and_right_after_a_stop_brings_every_service_up(self):
        self.assert_started(self.realm_command("start"))
        first = self.pids()
        # Over the running realm: it is stopped and started again on the same ports.
        self.assert_started(self.realm_command("start"))
        self.assertFalse([name for name, pid in first.items() if alive(pid)],
                         "services of the first start still run")
        second = self.pids()
        stopped = self.realm_command("stop")
        self.assertEqual(stopped.returncode, 0, stopped.stderr)
        # Stop returns only when every service has ended.
        self.assertFalse([name for name, pid in second.items() if alive(pid)], stopped.stdout)
        self.assertFalse((self.realm / "realm.pids").exists())
        self.assert_started(self.realm_command("start"))

    def test_a_game_server_that_cannot_listen_fails_the_start_with_its_log(self):
        with socket.socket() as taken:
            taken.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            taken.bind(("127.0.0.1", self.base + 2))
            taken.listen(1)
            result = self.realm_command("start")
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertNotIn("The local realm is running", result.stdout)
        self.assertIn("game server 2 did not start", result.stderr)
        self.assertIn(f"cannot listen on 127.0.0.1:{self.base + 2}", result.stderr)
        # What did start was stopped again.
        self.assertFalse((self.realm / "realm.pids").exists())
        self.assertFalse(listening(self.base + 1))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
