#!/usr/bin/env bash
# Prepares CUPS for the device tests: a running scheduler, a capture backend that keeps every
# job's bytes in a file, and raw test queues on that backend.
#   cups-test-setup.sh CAPTURE_DIR QUEUE[=PPD]...
# Each job sent to QUEUE ends up, whole, as CAPTURE_DIR/QUEUE/<job id>.job. A queue given as
# QUEUE=PPD gets that PPD (its paper sizes); the others are raw queues. Safe to run again
# and while cupsd is already running. Needs root (the backend folder and lpadmin).
set -euo pipefail

capture_dir=${1:?usage: cups-test-setup.sh CAPTURE_DIR QUEUE...}
shift
(($# > 0)) || { echo "no queue named" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
  echo "cups-test-setup.sh must run as root (it installs a CUPS backend and adds queues)" >&2
  exit 1
fi

serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
backend="$serverbin/backend/capture"

# The backend runs as root because its mode is 0700. Without arguments it lists its device;
# with a job it writes the bytes (each copy, as real backends do for raw files) to a temporary
# file and renames it, so a reader never sees half a job.
tmp_backend=$(mktemp "$serverbin/backend/.capture.XXXXXX")
cat >"$tmp_backend" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Job capture for tests"'
  exit 0
fi
dir="${DEVICE_URI#capture:}/${PRINTER:-unknown}"
mkdir -p "$dir" && chmod 0755 "$dir" || exit 1
part="$dir/.$1.part"
: >"$part" || exit 1
if [ $# -ge 6 ]; then
  copies=${4:-1}
  case "$copies" in ''|*[!0-9]*) copies=1 ;; esac
  [ "$copies" -ge 1 ] || copies=1
  while [ "$copies" -gt 0 ]; do
    cat "$6" >>"$part" || exit 1
    copies=$((copies - 1))
  done
else
  cat >>"$part" || exit 1
fi
chmod 0644 "$part"
mv "$part" "$dir/$1.job"
exit 0
BACKEND
chmod 0700 "$tmp_backend"
mv -f "$tmp_backend" "$backend"

mkdir -p "$capture_dir"
chmod 0755 "$capture_dir"

scheduler_running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

if ! scheduler_running; then
  mkdir -p /run/cups
  cupsd
  # Polled until it runs: on a busy machine that may take a while.
  deadline=$((SECONDS + 120))
  until scheduler_running || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.1
  done
fi
scheduler_running || { echo "cupsd did not start" >&2; exit 1; }

for arg in "$@"; do
  queue=${arg%%=*}
  ppd=()
  [ "$arg" = "$queue" ] || ppd=(-P "${arg#*=}")
  # lpadmin warns that raw queues and PPD files are deprecated; they still work and are what a
  # receipt printer needs.
  if ! out=$(lpadmin -p "$queue" -v "capture:$capture_dir" "${ppd[@]}" -E 2>&1); then
    echo "$out" >&2
    exit 1
  fi
  cupsenable "$queue"
  cupsaccept "$queue"
  lpstat -p "$queue" >/dev/null
done
echo "CUPS ready: queues ${*%%=*} capture into $capture_dir"
