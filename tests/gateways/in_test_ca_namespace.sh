#!/bin/sh
# Runs the command given (after the Python and the certificate maker) in a mount namespace of
# its own in which the system's CA file holds only a test CA, with the test certificates in
# the folder VELNOR_TEST_CERTS names: a TLS gateway is then trusted, or not, as a test needs,
# and the machine's own file is never touched. Exit 77 (skipped) where that cannot be made.
set -eu
python=$1
make_certs=$2
shift 2
ca_file=/etc/ssl/certs/ca-certificates.crt
[ -f "$ca_file" ] && unshare --mount true 2>/dev/null || { echo "no private mount namespace here: skipped"; exit 77; }
certs=$(mktemp -d)
trap 'rm -rf "$certs"' EXIT
"$python" "$make_certs" "$certs"
status=0
VELNOR_TEST_CERTS=$certs unshare --mount sh -c 'mount --bind "$0/bundle.pem" "$1" && shift && exec "$@"' \
  "$certs" "$ca_file" "$@" || status=$?
exit "$status"
