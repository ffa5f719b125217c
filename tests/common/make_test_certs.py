"""Certificates for the TLS tests, written into the folder given.

bundle.pem   the test CA alone: bound over the system's CA file in a private mount
             namespace, it is all the check trusts there
NAME.pem     a certificate and its key for 127.0.0.1 and localhost, signed by the test
             CA unless said otherwise:
  good       valid for a year
  soon       ends in 10 days
  expired    ended yesterday
  future     begins in 10 days
  othername  for gateway.other.test only
  untrusted  signed by a CA nobody trusts
"""
import os
import sys

from OpenSSL import crypto

DAY = 24 * 3600


def key():
    k = crypto.PKey()
    k.generate_key(crypto.TYPE_RSA, 2048)
    return k


def certificate(name, subject_key, issuer, issuer_key, start, end, names, ca=False, serial=1):
    c = crypto.X509()
    c.set_version(2)
    c.set_serial_number(serial)
    c.get_subject().CN = name
    c.gmtime_adj_notBefore(start)
    c.gmtime_adj_notAfter(end)
    c.set_issuer(issuer.get_subject() if issuer else c.get_subject())
    c.set_pubkey(subject_key)
    extensions = [crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE" if ca else b"CA:FALSE")]
    if names:
        extensions.append(crypto.X509Extension(b"subjectAltName", False, names.encode()))
    c.add_extensions(extensions)
    c.sign(issuer_key, "sha256")
    return c


def main():
    folder = sys.argv[1]
    ca_key, rogue_key = key(), key()
    ca = certificate("Velnor Test CA", ca_key, None, ca_key, -DAY, 3650 * DAY, None, ca=True)
    rogue = certificate("Rogue CA", rogue_key, None, rogue_key, -DAY, 3650 * DAY, None, ca=True)
    local = "IP:127.0.0.1,DNS:localhost"
    plans = {
        "good": (ca, ca_key, -DAY, 365 * DAY, local),
        "soon": (ca, ca_key, -DAY, 10 * DAY, local),
        "expired": (ca, ca_key, -30 * DAY, -DAY, local),
        "future": (ca, ca_key, 10 * DAY, 365 * DAY, local),
        "othername": (ca, ca_key, -DAY, 365 * DAY, "DNS:gateway.other.test"),
        "untrusted": (rogue, rogue_key, -DAY, 365 * DAY, local),
    }
    for serial, (name, (issuer, issuer_key, start, end, names)) in enumerate(plans.items(), start=2):
        k = key()
        c = certificate("gateway-" + name, k, issuer, issuer_key, start, end, names, serial=serial)
        with open(os.path.join(folder, name + ".pem"), "wb") as out:
            out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, c) + crypto.dump_privatekey(crypto.FILETYPE_PEM, k))
    with open(os.path.join(folder, "bundle.pem"), "wb") as out:
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, ca))


main()
