#!/bin/sh
# Runs a command in a network namespace of its own that holds only loopback, brought up: suites
# run side by side never meet on the fixed ports, and nothing the command sends can leave the host.
# Root gets a plain namespace; anyone else one inside a user namespace, where the system allows it.
# Exits 125 without running the command when no namespace can be made.
# Usage: netns-run.sh COMMAND [ARG...]
PATH=$PATH:/usr/sbin:/sbin
for flags in -n -rn; do
  if unshare "$flags" ip link set lo up 2>/dev/null; then
    exec unshare "$flags" sh -c 'ip link set lo up && exec "$@"' netns-run.sh "$@"
  fi
done
echo "netns-run.sh: cannot make a network namespace (no unshare, ip or permission)" >&2
exit 125
