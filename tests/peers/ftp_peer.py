#!/usr/bin/python3
"""Plain FTP peer of the tests: pyftpdlib on 127.0.0.1, at a port the system picks.

It prints "PORT <n>" once it listens and runs until its standard input closes, so it never
outlives the test that started it. One user, with every right, in the given home folder.
"""
import argparse
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    def stop_when_input_closes():
        sys.stdin.read()
        server.close_all()

    threading.Thread(target=stop_when_input_closes, daemon=True).start()
    try:
        server.serve_forever(timeout=0.2, handle_exit=False)
    except Exception:
        pass


if __name__ == "__main__":
    main()
