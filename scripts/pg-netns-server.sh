#!/usr/bin/env bash
# A throwaway PostgreSQL server reached over a network link that the tests can cut: a network
# namespace of its own joined to the host by a veth pair. The server runs on the host and listens on
# its Unix socket and on the host end's address; a program started in the namespace
# (ip netns exec NAMESPACE ...) reaches it over TCP at that address only, through the link.
# Needs root (CAP_NET_ADMIN) and iproute2.
#   pg-netns-server.sh start STATE   what pg-test-server.sh writes, and STATE/namespace,
#                                    STATE/link (the host end, the one to set down and up) and
#                                    STATE/tcp (HOST:PORT seen from the namespace); on failure
#                                    STATE/failure gets why
#   pg-netns-server.sh stop STATE    stops the server and removes the namespace and the link
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
command=${1:-}
state=${2:-}
if [ -z "$command" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE-FOLDER" >&2
  exit 2
fi

stop() {
  "$here/pg-test-server.sh" stop "$state"
  if [ -f "$state/link" ]; then
    ip link del "$(cat "$state/link")" >/dev/null 2>&1
  fi
  if [ -f "$state/namespace" ]; then
    ip netns del "$(cat "$state/namespace")" >/dev/null 2>&1
  fi
  rm -f "$state/namespace" "$state/link" "$state/tcp"
}

fail() {
  "$here/pg-test-server.sh" stop "$state"
  stop_network
  echo "$1" >"$state/failure"
  echo "PostgreSQL server behind a network link did not start: $1" >&2
  exit 1
}

stop_network() {
  [ -n "${link:-}" ] && ip link del "$link" >/dev/null 2>&1
  [ -n "${namespace:-}" ] && ip netns del "$namespace" >/dev/null 2>&1
  rm -f "$state/namespace" "$state/link" "$state/tcp"
}

case "$command" in
  stop)
    stop
    exit 0
    ;;
  start)
    mkdir -p "$state"
    stop
    if [ "$(id -u)" -ne 0 ]; then
      fail "a network namespace and a veth pair need root (running as uid $(id -u))"
    fi
    command -v ip >/dev/null 2>&1 || fail "no ip command (Debian package iproute2)"
    # Names and a /30 of their own for this start, so two trees on one machine never meet.
    namespace=korvelant-cut-$$
    link=kvc$$h
    peer=kvc$$n
    block=$(( ($$ % 16384) * 4 ))
    network=10.229.$((block >> 8)).$((block & 255))
    host=10.229.$((block >> 8)).$(((block & 255) + 1))
    guest=10.229.$((block >> 8)).$(((block & 255) + 2))
    port=5432
    why=$(ip netns add "$namespace" 2>&1) || fail "ip netns add failed: $why"
    echo "$namespace" >"$state/namespace"
    why=$(ip link add "$link" type veth peer name "$peer" 2>&1) || fail "ip link add veth failed: $why"
    echo "$link" >"$state/link"
    why=$( { ip link set "$peer" netns "$namespace" &&
      ip addr add "$host/30" dev "$link" &&
      ip link set "$link" up &&
      ip -n "$namespace" addr add "$guest/30" dev "$peer" &&
      ip -n "$namespace" link set "$peer" up &&
      ip -n "$namespace" link set lo up; } 2>&1) || fail "the link could not be set up: $why"
    if ! "$here/pg-test-server.sh" start "$state" "$host" "$network/30"; then
      fail "$(cat "$state/failure" 2>/dev/null || echo "the server did not start")"
    fi
    echo "$host:$port" >"$state/tcp"
    echo "reached from namespace $namespace at $host:$port over $link"
    ;;
  *)
    echo "usage: $0 start|stop STATE-FOLDER" >&2
    exit 2
    ;;
esac
