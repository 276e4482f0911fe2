#!/usr/bin/python3
"""SMTP peer of the tests: aiosmtpd on 127.0.0.1, at a port the system picks.

It prints "PORT <n>" once it listens and runs until its standard input closes, so it never
outlives the test that started it. Every accepted message is written to the spool folder as
<count>.json (envelope, headers and the decoded MIME parts); every connection, EHLO and login
is appended to events.log there.
"""
import argparse
import asyncio
import base64
import email
import email.header
import email.policy
import json
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Spool:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def event(self, text):
        with open(os.path.join(self.folder, "events.log"), "a", encoding="utf-8") as log:
            log.write(text + "\n")

    def message(self, record):
        self.count += 1
        name = os.path.join(self.folder, "%04d.json" % self.count)
        with open(name + ".part", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.replace(name + ".part", name)


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value))) if value is not None else None


def over_tls(server, session):
    return bool(session.ssl) or server.transport.get_extra_info("ssl_object") is not None


def parts_of(message):
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "content_type": part.get_content_type(),
            "filename": part.get_filename(),
            "payload": base64.b64encode(payload).decode("ascii"),
        })
    return parts


class Handler:
    def __init__(self, spool, refused):
        self.spool = spool
        self.refused = refused

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        self.spool.event("EHLO tls=%d" % over_tls(server, session))
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 Buzon inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.compat32)
        self.spool.message({
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": getattr(session, "peer_login", None),
            "tls": over_tls(server, session),
            "subject": decoded(message["Subject"]),
            "from": decoded(message["From"]),
            "to": decoded(message["To"]),
            "raw": base64.b64encode(envelope.original_content).decode("ascii"),
            "parts": parts_of(message),
        })
        return "250 Message accepted for delivery"


class Authenticator:
    def __init__(self, spool, login, password):
        self.spool = spool
        self.login = login.encode("utf-8")
        self.password = password.encode("utf-8")

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        accepted = auth_data.login == self.login and auth_data.password == self.password
        if accepted:
            session.peer_login = auth_data.login.decode("utf-8")
        self.spool.event("AUTH %s %s tls=%d" % (auth_data.login.decode("utf-8"), "ok" if accepted else "refused",
                                                over_tls(server, session)))
        return AuthResult(success=accepted, handled=False)


class LoggingSMTP(SMTP):
    spool = None

    def connection_made(self, transport):
        if self._original_transport is None and self.transport is None:
            self.spool.event("CONNECT")
        super().connection_made(transport)


def tls_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


async def serve(arguments):
    spool = Spool(arguments.spool)
    LoggingSMTP.spool = spool
    handler = Handler(spool, set(arguments.refuse_rcpt or []))
    authenticator = None
    if arguments.auth:
        login, _, password = arguments.auth.partition(":")
        authenticator = Authenticator(spool, login, password)
    starttls = tls_context(*arguments.starttls) if arguments.starttls else None
    implicit = tls_context(*arguments.implicit) if arguments.implicit else None

    def factory():
        return LoggingSMTP(handler, hostname="peer.test", tls_context=starttls, require_starttls=bool(starttls),
                           authenticator=authenticator, auth_require_tls=bool(starttls),
                           auth_required=bool(authenticator))

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, host="127.0.0.1", port=0, ssl=implicit)
    done = loop.create_future()

    def stdin_readable():
        if not os.read(sys.stdin.fileno(), 4096) and not done.done():
            done.set_result(None)

    loop.add_reader(sys.stdin.fileno(), stdin_readable)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await done
    server.close()
    await server.wait_closed()


def main():
    # Refused handshakes and logins are what the tests ask for; aiosmtpd would report each one.
    warnings.simplefilter("ignore")
    logging.disable(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--spool", required=True)
    parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--implicit", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--auth", metavar="LOGIN:PASSWORD")
    parser.add_argument("--refuse-rcpt", action="append")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
