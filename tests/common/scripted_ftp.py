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
  host      the address it listens on (default 127.0.0.1); port: its port (default: any)
  close     verbs after whose reply the server closes the connection (default QUIT);
            "*" closes it right after the greeting
  passive   a data connection for NLST, EPSV and PASV answered (TYPE too, with 200):
            {"epsv": false to refuse EPSV, "address": the address PASV names (default
             127.0.0.1), "data": "names" (default: the names sent, then 226), "refused" (a
             port nobody listens on) or "silent" (a port never accepted, 150 and no more),
             "names": the names listed}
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


def passive_reply(connection, verb, passive, listener):
    """Answers one command of a passive listing; returns the listener waiting for NLST."""
    mode = passive.get("data", "names")
    if verb == "TYPE":
        connection.sendall(b"200 ok\r\n")
        return listener
    if verb == "EPSV" and not passive.get("epsv", True):
        connection.sendall(b"500 EPSV not understood\r\n")
        return listener
    if verb in ("EPSV", "PASV"):
        listener = socket.socket()
        listener.bind((connection.getsockname()[0], 0))
        port = listener.getsockname()[1]
        if mode == "refused":
            listener.close()
            listener = None
        else:
            listener.listen(1)
        if verb == "EPSV":
            connection.sendall(b"229 Entering Extended Passive Mode (|||%d|)\r\n" % port)
        else:
            address = passive.get("address", "127.0.0.1").replace(".", ",")
            connection.sendall(b"227 Entering Passive Mode (%s,%d,%d)\r\n" % (address.encode(), port >> 8, port & 255))
        return listener
    # NLST
    connection.sendall(b"150 here it comes\r\n")
    if mode == "silent" or listener is None:
        return listener
    listener.settimeout(10)
    data, _ = listener.accept()
    with data:
        data.sendall(b"".join(name.encode("latin-1") + b"\r\n" for name in passive.get("names", [])))
    listener.close()
    connection.sendall(b"226 done\r\n")
    return None


def serve(connection, plan):
    with connection:
        connection.sendall(lines_bytes(plan.get("greeting", ["220 ready"])))
        closing = set(plan.get("close", ["QUIT"]))
        if "*" in closing:
            return
        pending = b""
        listener = None  # the passive listener of the listing under way
        while True:
            data = connection.recv(4096)
            if not data:
                return
            pending += data
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                verb, _, arg = line.partition(b" ")
                verb = verb.decode("latin-1").upper()
                passive = plan.get("passive")
                if passive is not None and verb in ("EPSV", "PASV", "NLST", "TYPE") and verb not in plan.get("replies", {}):
                    listener = passive_reply(connection, verb, passive, listener)
                    continue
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
    server.bind((plan.get("host", "127.0.0.1"), plan.get("port", 0)))
    server.listen(8)
    print(server.getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    while True:
        connection, _ = server.accept()
        threading.Thread(target=serve, args=(connection, plan), daemon=True).start()


main()
