#!/usr/bin/env bash
# Starts the Firebird server on loopback for the tests that need several connections or
# several programs on one database, and makes sure the program's database user exists.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "firebird-test-server.sh: run as root (it starts the system's Firebird server)" >&2
  exit 1
fi

if ! pgrep -x fbguard >/dev/null && ! pgrep -x firebird >/dev/null; then
  mkdir -p /var/run/firebird3.0 && chown firebird:firebird /var/run/firebird3.0
  # The server keeps its locks in the system's folder: a lock folder meant for the tests'
  # embedded engine (FIREBIRD_LOCK, set by CTest) is not the firebird user's to write.
  env -u FIREBIRD_LOCK start-stop-daemon --start --quiet --chuid firebird --exec /usr/sbin/fbguard -- \
    -daemon -forever -pidfile /var/run/firebird3.0/firebird.pid
fi

# The server answers once it has started: on a busy machine that may take a while.
answers() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
deadline=$((SECONDS + 120))
until answers || [ "$SECONDS" -ge "$deadline" ]; do
  sleep 0.2
done
answers || {
  echo "the Firebird server does not answer on 127.0.0.1:3050" >&2
  exit 1
}

# shellcheck disable=SC1091
. /etc/firebird/3.0/SYSDBA.password
gsec_cmd=(gsec -user sysdba -password "$ISC_PASSWORD" -database localhost:security.db)
if ! "${gsec_cmd[@]}" -display 2>/dev/null | grep -q '^TMYKMY '; then
  "${gsec_cmd[@]}" -add tmykmy -pw plumbfern
fi
echo "Firebird server ready on 127.0.0.1:3050"
