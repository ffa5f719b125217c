"""A small FTP server that says what a test tells it to, for the cases a real server
does not show: a password repeated in other bytes, a refused greeting, replies that
come late or never.

Argument: a JSON object.
  greeting  the lines of the greeting (each a string whose code points below 256 are
            the bytes sent; a line break is added)
  replies   command verb -> the lines of its reply; null leaves the command unanswered;
            "{arg}" in a line is replaced by the command's argument as it was received
  default   the reply to any other command (default "502 not here")
  delays    command verb -> seconds to wait before its reply
  close     verbs after whose reply the server closes the connection (default QUIT);
            "*" closes it right after the greeting
It prints its port once it listens and ends when its standard input is closed.
"""
import json
import os
import socket
import sys
import threading
import time


def lines_bytes(lines):
    return b"".join(line.encode("latin-1") + b"\r\n" for line in lines)


def serve(connection, plan):
    with connection:
        connection.sendall(lines_bytes(plan.get("greeting", ["220 ready"])))
        closing = set(plan.get("close", ["QUIT"]))
        if "*" in closing:
            return
        pending = b""
        while True:
            data = connection.recv(4096)
            if not data:
                return
            pending += data
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                verb, _, arg = line.partition(b" ")
                verb = verb.decode("latin-1").upper()
                reply = plan.get("replies", {}).get(verb, plan.get("default", ["502 not here"]))
                if reply is None:
                    continue
                time.sleep(plan.get("delays", {}).get(verb, 0))
                text = lines_bytes(reply).replace(b"{arg}", arg)
                connection.sendall(text)
                if verb in closing:
                    return


def main():
    plan = json.loads(sys.argv[1])
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print(server.getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    while True:
        connection, _ = server.accept()
        threading.Thread(target=serve, args=(connection, plan), daemon=True).start()


main()
