#!/bin/sh
# Runs the command given in a network namespace of its own (nothing but its loopback) and a
# mount namespace in which /etc/resolv.conf names a resolver on 127.0.0.1 and two search
# domains, as a site whose name server has gone quiet. The machine's own file and network
# are never touched. Exit 77 (skipped) where namespaces cannot be made.
set -eu
unshare --net --mount true 2>/dev/null || { echo "no private namespaces here: skipped"; exit 77; }
resolv=$(mktemp)
trap 'rm -f "$resolv"' EXIT
printf 'nameserver 127.0.0.1\nsearch one.test two.test\n' >"$resolv"
status=0
unshare --net --mount sh -c 'ip link set lo up && mount --bind "$0" /etc/resolv.conf && exec "$@"' \
  "$resolv" "$@" || status=$?
exit "$status"
