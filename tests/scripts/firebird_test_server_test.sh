#!/usr/bin/env bash
# The test server's start (scripts/firebird-test-server.sh) beside other Firebird servers of this
# computer. Each case runs in namespaces of its own (network, mounts, processes, IPC): its port
# 3050 is free, the system's server it starts has its own run, lock and log folders and a copy of
# the security database, and every process of the case ends with it. The shared server on this
# computer's port 3050 is never touched.
#   firebird_test_server_test.sh [CASE...]     (all cases without one)
# The cases are called by name (case_NAME), which shellcheck does not see.
# shellcheck disable=SC2317
# shellcheck source-path=SCRIPTDIR/../..
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$(cd "$here/../.." && pwd)/scripts/firebird-test-server.sh
cases=(what_answers beside_private_server already_running port_held_by_other side_by_side)
# Bounds a hang only: the script's own wait for a server is 120 s.
script_deadline_s=300

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ---- inside a case's namespaces ----

# The system's folders as a server of this namespace sees them: empty run, lock and log folders
# and a copy of the security database. The script under test is read before the mounts, which
# hide the checkout when it lies under one of those folders, and run from the case's own /tmp.
isolate() {
  local text
  text=$(cat "$script")
  ip link set lo up
  mount -t tmpfs -o mode=1777 tmpfs /tmp
  script=/tmp/firebird-test-server.sh
  printf '%s\n' "$text" >"$script"
  mount -t tmpfs -o mode=0755 tmpfs /run
  mkdir -p /var/log/firebird
  mount -t tmpfs -o mode=0770 tmpfs /var/log/firebird
  chown firebird:firebird /var/log/firebird
  local system=/var/lib/firebird/3.0/system
  mkdir /tmp/system
  cp -a "$system/." /tmp/system/
  mount --bind /tmp/system "$system"
}

engine_folder() {
  local msg
  for msg in /usr/lib/*/firebird/3.0/firebird.msg; do
    [ -e "$msg" ] && dirname "$msg" && return
  done
  fail "the Firebird engine's files are not installed"
}

# A Firebird server of its own on PORT: the system's program as root, with its own root folder
# (its firebird.conf naming the port), lock folder and security database, as a private server of
# a test or another shop's server is. Returns once it listens.
private_server() {
  local port=$1 dir engine part
  dir=$(mktemp -d /tmp/private-XXXXXX)
  engine=$(engine_folder)
  mkdir "$dir/root" "$dir/lock"
  for part in firebird.msg intl plugins lib UDF plugins.conf; do
    ln -s "$engine/$part" "$dir/root/$part"
  done
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/root/security3.fdb"
  printf 'RemoteBindAddress = 127.0.0.1\nRemoteServicePort = %s\nSecurityDatabase = %s\n' \
    "$port" "$dir/root/security3.fdb" >"$dir/root/firebird.conf"
  printf 'security.db = %s\n' "$dir/root/security3.fdb" >"$dir/root/databases.conf"
  FIREBIRD=$dir/root FIREBIRD_LOCK=$dir/lock /usr/sbin/firebird >"$dir/output" 2>&1 &
  private_pid=$!
  local deadline=$((SECONDS + 120))
  until ss -Hltn "sport = :$port" | grep -q .; do
    kill -0 "$private_pid" 2>/dev/null || fail "the private server ended: $(cat "$dir/output")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the private server does not listen on port $port"
    sleep 0.1
  done
}

# Runs the script; its output in $out, its status in $status.
run_script() {
  status=0
  out=$(timeout "$script_deadline_s" bash "$script" 2>&1) || status=$?
}

# The system's guardians running (their ids).
system_guards() { pgrep -u firebird -x fbguard || true; }
# What listens on 3050: "none", "system PID" for the system's server program run as the
# firebird user with no root folder of its own, "other PID" for anything else.
listener() {
  local pid
  pid=$(ss -Hltnp 'sport = :3050' | grep -o 'pid=[0-9]*' | head -n1 | cut -d= -f2 || true)
  if [ -z "$pid" ]; then
    echo none
  elif [ "$(readlink "/proc/$pid/exe")" = /usr/sbin/firebird ] &&
    [ "$(stat -c %U "/proc/$pid")" = firebird ] &&
    ! tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^FIREBIRD='; then
    echo "system $pid"
  else
    echo "other $pid"
  fi
}

# Another server of this computer runs (on port 3051): the script starts the system's server on
# 3050 all the same, and the other one goes on.
case_beside_private_server() {
  private_server 3051
  [ "$(listener)" = none ] || fail "port 3050 is not free in the namespace: $(listener)"
  run_script
  [ "$status" = 0 ] || fail "the script failed ($status): $out"
  [[ $out == *"starting the system's Firebird server"* ]] || fail "it started nothing: $out"
  [[ $(listener) == "system "* ]] || fail "3050 is held by: $(listener)"
  [ "$(system_guards | wc -l)" = 1 ] || fail "system guardians: $(system_guards)"
  kill -0 "$private_pid" || fail "the private server ended"
}

# The system's server runs (a private one beside it): the script starts, stops and restarts
# nothing, and says the server is ready.
case_already_running() {
  case_beside_private_server
  local before guards
  before=$(listener)
  guards=$(system_guards)
  run_script
  [ "$status" = 0 ] || fail "the second run failed ($status): $out"
  [[ $out != *starting* ]] || fail "the second run started a server: $out"
  [[ $out == *"Firebird server ready on 127.0.0.1:3050"* ]] || fail "not ready: $out"
  [ "$(listener)" = "$before" ] || fail "the server changed: $before, now $(listener)"
  [ "$(system_guards)" = "$guards" ] || fail "the guardians changed: $guards, now $(system_guards)"
}

# Another server holds 3050: the script says which program, and that the system's server needs
# the port, without waiting for it, and starts nothing.
case_port_held_by_other() {
  private_server 3050
  run_script
  [ "$status" != 0 ] || fail "the script passed with another server on 3050: $out"
  [[ $out == *"process $private_pid (user root)"* ]] || fail "the holder is not named: $out"
  [[ $out == *"Firebird root /tmp/private-"* ]] || fail "its root folder is not named: $out"
  [[ $out == *"not by the system's Firebird server"* ]] || fail "no reason given: $out"
  [ -z "$(system_guards)" ] || fail "a system guardian was started: $(system_guards)"
}

# What the script takes for the system's server: nothing on a free port, a private server on
# its port is another program, named, and the server the script started is the system's.
case_what_answers() {
  # shellcheck source=scripts/firebird-test-server.sh
  . "$script"
  [ "$(server_on_port 3052)" = none ] || fail "free port: $(server_on_port 3052)"
  private_server 3051
  local found
  found=$(server_on_port 3051)
  [[ $found == "other process $private_pid (user root): /usr/sbin/firebird, Firebird root /tmp/private-"* ]] ||
    fail "private server: $found"
  run_script
  [ "$status" = 0 ] || fail "the script failed ($status): $out"
  found=$(server_on_port 3050)
  [ "$found" = "$(listener)" ] || fail "the system's server is taken for: $found ($(listener))"
}

# Two test runs start at once with nothing on the port: both pass, with one server.
case_side_by_side() {
  local first=0 second=0
  timeout "$script_deadline_s" bash "$script" >/tmp/first 2>&1 &
  local a=$!
  timeout "$script_deadline_s" bash "$script" >/tmp/second 2>&1 &
  local b=$!
  wait "$a" || first=$?
  wait "$b" || second=$?
  [ "$first" = 0 ] || fail "the first run failed ($first): $(cat /tmp/first)"
  [ "$second" = 0 ] || fail "the second run failed ($second): $(cat /tmp/second)"
  [ "$(system_guards | wc -l)" = 1 ] || fail "system guardians: $(system_guards)"
  [[ $(listener) == "system "* ]] || fail "3050 is held by: $(listener)"
}

if [ "${1:-}" = --inside ]; then
  isolate
  "case_$2"
  exit 0
fi

# ---- the cases, each in namespaces of its own ----
[ "$(id -u)" = 0 ] || fail "run as root (it starts Firebird servers in namespaces of its own)"
(($#)) && cases=("$@")
failed=0
for name in "${cases[@]}"; do
  if unshare --net --mount --ipc --pid --fork --mount-proc --propagation private \
    bash "$here/$(basename "$0")" --inside "$name"; then
    echo "PASS: $name"
  else
    echo "FAIL: $name"
    failed=1
  fi
done
exit "$failed"
