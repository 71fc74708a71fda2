#!/usr/bin/env bash
# Starts the system's Firebird server on loopback for the tests that need several connections or
# several programs on one database, and makes sure the program's database user exists.
#
# Many test runs share that server: the script starts it only when nothing answers on its port,
# never stops or restarts it, and runs one at a time. Other Firebird servers on this computer
# (another shop's, a private one on another port, one a test started) do not matter; a program
# other than the system's server on the port is named, and the script fails at once.
#
# Sourced, it only defines its settings and functions (server_on_port and the others), so that
# a test can ask what answers on a port without starting anything.

server_port=3050
server_program=/usr/sbin/firebird
guard_program=/usr/sbin/fbguard
run_folder=/var/run/firebird3.0
pid_file=$run_folder/firebird.pid
answer_deadline_s=120

# Whether something accepts connections on 127.0.0.1:PORT.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The process ids listening where a connection to 127.0.0.1:PORT goes (loopback, any address).
listeners() {
  ss -Hltnp "sport = :$1" 2>/dev/null |
    awk -v port="$1" '$4 == "127.0.0.1:" port || $4 == "0.0.0.0:" port || $4 == "*:" port ||
                      $4 == "[::]:" port || $4 == "[::ffff:127.0.0.1]:" port' |
    grep -o 'pid=[0-9]*' | cut -d= -f2 | sort -un || true
}

# The system's engine folder, the root of a server that names none of its own.
system_root() {
  local msg
  for msg in /usr/lib/*/firebird/3.0/firebird.msg; do
    [ -e "$msg" ] && dirname "$msg" && return
  done
}

# Whether process PID is the system's server: the system's program, run as the firebird user
# with the system's configuration (not a root folder of its own, as a private server has).
is_system_server() {
  local pid=$1 exe root
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || return 1
  # A server still running the program an update has replaced is the system's all the same.
  [ "${exe% (deleted)}" = "$(readlink -f "$server_program")" ] || return 1
  [ "$(stat -c %U "/proc/$pid" 2>/dev/null)" = firebird ] || return 1
  root=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^FIREBIRD=//p')
  [ -z "$root" ] || [ "$(readlink -f "$root")" = "$(readlink -f "$(system_root)")" ]
}

# What a process is, for a message: its id, user, command line and Firebird root if it has one.
describe_process() {
  local pid=$1 command root
  command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || true)
  root=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^FIREBIRD=//p' || true)
  printf 'process %s (user %s): %s%s' "$pid" "$(stat -c %U "/proc/$pid" 2>/dev/null || echo '?')" \
    "${command% }" "${root:+, Firebird root $root}"
}

# What answers on 127.0.0.1:PORT: "none", "system PID" (the system's server) or
# "other WHAT" (any other program, described).
server_on_port() {
  local port=$1 pids pid
  pids=$(listeners "$port")
  if [ -z "$pids" ]; then
    if answers "$port"; then
      echo "other a program this computer's process list does not show (another namespace?)"
    else
      echo none
    fi
    return
  fi
  for pid in $pids; do
    if ! is_system_server "$pid"; then
      echo "other $(describe_process "$pid")"
      return
    fi
  done
  echo "system $(head -n1 <<<"$pids")"
}

start_system_server() {
  # The server keeps its locks in the system's folder: a lock folder meant for the tests'
  # embedded engine (FIREBIRD_LOCK, set by CTest) is not the firebird user's to write, and a
  # root folder of another server is not the system's. The pid file names the server; only a
  # guardian with that pid would stop this one starting, so another guardian running does not.
  env -u FIREBIRD_LOCK -u FIREBIRD start-stop-daemon --start --quiet --chuid firebird \
    --pidfile "$pid_file" --exec "$guard_program" -- -daemon -forever -pidfile "$pid_file"
}

main() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "firebird-test-server.sh: run as root (it starts the system's Firebird server)" >&2
    exit 1
  fi
  mkdir -p "$run_folder" && chown firebird:firebird "$run_folder"
  # One run at a time: test runs side by side start one server and add the user once.
  exec 9>"$run_folder/test-server.lock"
  flock 9

  local found
  found=$(server_on_port "$server_port")
  if [ "$found" = none ]; then
    echo "starting the system's Firebird server"
    start_system_server
    # The server answers once it has started: on a busy machine that may take a while.
    local deadline=$((SECONDS + answer_deadline_s))
    while found=$(server_on_port "$server_port"); [ "$found" = none ] && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.2
    done
  fi
  case $found in
    system\ *) ;;
    none)
      echo "the system's Firebird server does not answer on 127.0.0.1:$server_port after" \
        "${answer_deadline_s} s; its log (/var/log/firebird/firebird3.0.log) ends:" >&2
      tail -n 20 /var/log/firebird/firebird3.0.log >&2 2>/dev/null || true
      exit 1
      ;;
    *)
      echo "127.0.0.1:$server_port is held by ${found#other }, not by the system's Firebird server" \
        "($server_program as the firebird user, with the system's configuration); the tests need" \
        "the system's server there: stop that program or move it to another port." >&2
      exit 1
      ;;
  esac
  answers "$server_port" || {
    echo "the Firebird server does not answer on 127.0.0.1:$server_port" >&2
    exit 1
  }

  # shellcheck disable=SC1091
  . /etc/firebird/3.0/SYSDBA.password
  local gsec_cmd=(gsec -user sysdba -password "$ISC_PASSWORD" -database localhost:security.db)
  if ! "${gsec_cmd[@]}" -display 2>/dev/null | grep -q '^TMYKMY '; then
    "${gsec_cmd[@]}" -add tmykmy -pw plumbfern
  fi
  echo "Firebird server ready on 127.0.0.1:$server_port"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  main "$@"
fi
