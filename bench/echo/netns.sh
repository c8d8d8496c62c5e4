# Sourced by the echo benchmarks: re-runs the calling script in a private network namespace with
# only loopback up, when it can (root and unshare), so that the fixed ports are its own and no
# packet can leave the machine. Set ECHO_BENCH_SHARED_NET=1 to run on the host's loopback instead.
if [ -z "${ECHO_BENCH_IN_NETNS:-}" ] && [ -z "${ECHO_BENCH_SHARED_NET:-}" ]; then
  if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
    exec env ECHO_BENCH_IN_NETNS=1 unshare -n sh -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
  fi
  echo "$(basename "$0"): not root, so running on the host's loopback; other echomat users may disturb it" >&2
fi

# Waits until something listens on TCP port 4660; false after 10 s.
wait_for_echo_port() {
  for _ in $(seq 100); do
    ss -Hltn 'sport = :4660' | grep -q . && return 0
    sleep 0.1
  done
  return 1
}
