#!/usr/bin/env python3
"""A real FTP server on 127.0.0.1 for the file-transfer tests and the local realm.

One account (user, password, home folder). Listens on the given port (0: an
ephemeral one), writes the chosen port to --port-file (written whole, then
renamed) or, without one, prints it on stdout, then serves until killed.
With --refuse-uploads-while FILE, every upload is refused (550) while that
file exists, so a test can make a send fail and succeed again.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class Handler(FTPHandler):
    refuse_uploads_while = None

    def ftp_STOR(self, file, mode="w"):
        if self.refuse_uploads_while and os.path.exists(self.refuse_uploads_while):
            self.respond("550 Uploads are refused here for now.")
            return None
        return FTPHandler.ftp_STOR(self, file, mode)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--refuse-uploads-while")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.folder, perm="elradfmw")
    handler = Handler
    handler.authorizer = authorizer
    handler.refuse_uploads_while = args.refuse_uploads_while
    # A refused login answers at once; the tests try wrong passwords on purpose.
    handler.auth_failed_timeout = 0
    handler.timeout = 60

    config_logging(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", args.port), handler)
    server.max_cons = 16
    port = server.socket.getsockname()[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w") as out:
            out.write("%d\n" % port)
        os.replace(temporary, args.port_file)
    else:
        print(port, flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
