"""An SMTP server for the mail tests: STARTTLS required, AUTH PLAIN/LOGIN with one user, every
accepted message recorded as <n>.json (envelope, the client's port, which tells connections
apart) and <n>.eml (the data as received) in a folder.

Usage: SmtpServer.py CERT KEY USER PASSWORD FOLDER [plain|implicit]
With "plain" the server offers no TLS at all; with "implicit" TLS starts with the connection. Every login attempt adds a line to FOLDER/logins.
The listening port is written to FOLDER/port once the server accepts connections.
"""
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

cert, key, user, password, folder = sys.argv[1:6]
mode = sys.argv[6] if len(sys.argv) > 6 else "starttls"


class Recorder:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        Recorder.count += 1
        base = os.path.join(folder, str(Recorder.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
                       "client_port": session.peer[1], "tls": session.ssl is not None}, f)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    with open(os.path.join(folder, "logins"), "a") as f:
        f.write(mechanism + "\n")
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
          and auth_data.password == password.encode())
    return AuthResult(success=ok, handled=False)


def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        if mode == "starttls":
            return SMTP(Recorder(), hostname="localhost", tls_context=context,
                        require_starttls=True, authenticator=authenticate, auth_required=True)
        # Without STARTTLS the server cannot tell an implicit TLS connection from a plain one.
        return SMTP(Recorder(), hostname="localhost", authenticator=authenticate,
                    auth_required=True, auth_require_tls=False)

    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0, ssl=context if mode == "implicit" else None))
    port = server.sockets[0].getsockname()[1]
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    loop.run_forever()


main()
