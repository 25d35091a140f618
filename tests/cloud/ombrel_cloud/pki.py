"""Test certificates, made once per build tree with the openssl command line.

trusted:    ca.pem signs server.pem (SAN IP:127.0.0.1, DNS:localhost)
untrusted:  other-ca.pem signs untrusted.pem (same names, a CA nobody trusts)
wrong name: ca.pem signs wrong-host.pem (SAN DNS:wrong-host.invalid only)
"""

import fcntl
import os
import subprocess

FILES = ["ca.pem", "server.pem", "server.key", "other-ca.pem", "untrusted.pem",
         "untrusted.key", "wrong-host.pem", "wrong-host.key"]


def _openssl(args, cwd):
    subprocess.run(["openssl"] + args, cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _ca(cwd, name, subject):
    _openssl(["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "3650",
              "-keyout", name + ".key", "-out", name + ".pem", "-subj", subject,
              "-addext", "basicConstraints=critical,CA:TRUE",
              "-addext", "keyUsage=critical,keyCertSign,cRLSign"], cwd)


def _leaf(cwd, name, ca, san):
    ext = name + ".ext"
    with open(os.path.join(cwd, ext), "w") as f:
        f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n" % san)
    _openssl(["req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-keyout", name + ".key",
              "-out", name + ".csr", "-subj", "/CN=" + name], cwd)
    _openssl(["x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
              "-CAcreateserial", "-days", "3650", "-sha256", "-extfile", ext, "-out", name + ".pem"], cwd)


def ensure(directory):
    """Makes the certificates unless they exist; safe when several processes race."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if all(os.path.exists(os.path.join(directory, f)) for f in FILES):
            return directory
        _ca(directory, "ca", "/CN=Ombrel Test CA")
        _ca(directory, "other-ca", "/CN=Untrusted Test CA")
        _leaf(directory, "server", "ca", "IP:127.0.0.1,DNS:localhost")
        _leaf(directory, "untrusted", "other-ca", "IP:127.0.0.1,DNS:localhost")
        _leaf(directory, "wrong-host", "ca", "DNS:wrong-host.invalid")
    return directory
