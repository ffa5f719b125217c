"""A real FTP server for one test, on 127.0.0.1 and a port the system picks.

Arguments: the folder it serves, a user and that user's password, and optionally a file
holding a certificate and its key, with which it offers explicit TLS (AUTH TLS, PROT P on
the data connection when asked). It prints the port
on its first line once it listens, and ends when its standard input is closed, so it
never outlives the test that started it. A refused login repeats the password it was
given, as a careless server might: the check must not show it.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class EchoingAuthorizer(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        try:
            super().validate_authentication(username, password, handler)
        except AuthenticationFailed:
            raise AuthenticationFailed("Authentication failed for password %s." % password)


class HandshakeFirstDTPHandler(TLS_DTPHandler):
    """FTP clients start TLS on a data connection as soon as it is made, before they send the
    transfer command; pyftpdlib's own handler takes data that early for a hang-up and closes."""

    def readable(self):
        if not self.receive and not self._initialized:
            return self._ssl_accepting or self._ssl_want_read
        return super().readable()


def main():
    root, user, password = sys.argv[1:4]
    authorizer = EchoingAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    settings = {"authorizer": authorizer, "auth_failed_timeout": 0}
    base = FTPHandler
    if len(sys.argv) > 4:
        base = TLS_FTPHandler
        # TLS on both connections or no transfer at all, so a listing that passes was protected.
        settings.update(certfile=sys.argv[4], keyfile=sys.argv[4], tls_control_required=True,
                        tls_data_required=True, dtp_handler=HandshakeFirstDTPHandler)
    handler = type("Handler", (base,), settings)
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


main()
