#!/usr/bin/env bash
# with_pcscd.sh COMMAND [ARGS...]
#
# Runs COMMAND with a PC/SC service that offers the vpcd virtual readers
# ("Virtual PCD 00 00" on port 35963, "Virtual PCD 00 01" on 35964), into
# which velomir-vcard plugs its card.
#
# - A pcscd that already runs is used when its socket (/run/pcscd/pcscd.comm)
#   answers and it lists a "Virtual PCD" reader.
# - Otherwise the script starts `pcscd --foreground` as its own child (root
#   only; the vpcd driver is configured in /etc/reader.conf.d/vpcd), waits
#   until it lists the virtual reader, runs COMMAND and stops that pcscd
#   again, also when COMMAND fails or the script is interrupted. A pcscd it
#   did not start is never touched.
# - One pcscd and one vpcd port serve the whole machine, so the script holds
#   an exclusive lock (flock on $VELOMIR_PCSCD_LOCK, default
#   /tmp/velomir-pcscd.lock) while it runs: end-to-end tests of different
#   build trees wait for each other instead of stealing the reader.
#
# Exit status: COMMAND's; 1 when no pcscd with the virtual reader could be had.
# The log of a pcscd it started goes to $VELOMIR_PCSCD_LOG (default
# /tmp/velomir-pcscd.<pid>.log) and is printed when COMMAND fails.
#
# Use from CMake:
#   add_test(NAME my_e2e COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_pcscd.sh $<TARGET_FILE:my_e2e>)
#   set_tests_properties(my_e2e PROPERTIES RESOURCE_LOCK pcscd)
set -u

if [ $# -eq 0 ]; then
  echo "usage: with_pcscd.sh COMMAND [ARGS...]" >&2
  exit 2
fi

lock_file=${VELOMIR_PCSCD_LOCK:-/tmp/velomir-pcscd.lock}
log_file=${VELOMIR_PCSCD_LOG:-/tmp/velomir-pcscd.$$.log}
started_pid=""

# vpcd listens on its fixed ports; a port the kernel handed out to another
# program's connection (a database client's, say) is then taken, and pcscd
# cannot open the reader ("Address already in use"). Keeping them out of
# the kernel's automatic choice (root only; the list is kept) makes that
# impossible from then on.
reserve_vpcd_ports() {
  local reserved=/proc/sys/net/ipv4/ip_local_reserved_ports current
  [ "$(id -u)" -eq 0 ] && [ -w "$reserved" ] || return 0
  current=$(cat "$reserved")
  case ",$current," in *,35963-35964,*) return 0 ;; esac
  echo "35963-35964${current:+,$current}" >"$reserved" 2>/dev/null || true
}

has_virtual_reader() {
  timeout 5 pcsc_scan -r 2>/dev/null | grep -q 'Virtual PCD'
}

service_answers() {
  [ -S /run/pcscd/pcscd.comm ] && timeout 5 pcsc_scan -r >/dev/null 2>&1
}

stop_started() {
  if [ -n "$started_pid" ]; then
    kill -TERM "$started_pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$started_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$started_pid" 2>/dev/null
    wait "$started_pid" 2>/dev/null
    started_pid=""
  fi
}
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

exec 9>"$lock_file"
if ! flock -w 900 9; then
  echo "with_pcscd.sh: another end-to-end run holds $lock_file" >&2
  exit 1
fi

if ! has_virtual_reader; then
  if service_answers; then
    echo "with_pcscd.sh: a pcscd runs without the Virtual PCD reader; not touching it" >&2
    exit 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "with_pcscd.sh: no pcscd with the virtual reader runs, and starting one needs root" >&2
    exit 1
  fi
  reserve_vpcd_ports
  # A port taken before it was reserved is freed when that connection ends
  # (and its TIME_WAIT, a minute at most): pcscd is started again then.
  for attempt in 1 2 3 4; do
    pcscd --foreground >"$log_file" 2>&1 9>&- &
    started_pid=$!
    for _ in $(seq 100); do
      has_virtual_reader && break
      kill -0 "$started_pid" 2>/dev/null || break
      sleep 0.1
    done
    has_virtual_reader && break
    grep -q 'Address already in use' "$log_file" || break
    stop_started
    [ "$attempt" -lt 4 ] && sleep 20
  done
  if ! has_virtual_reader; then
    echo "with_pcscd.sh: pcscd did not come up with the virtual reader; its log:" >&2
    cat "$log_file" >&2
    exit 1
  fi
fi

"$@" 9>&-
status=$?
if [ $status -ne 0 ] && [ -n "$started_pid" ] && [ -s "$log_file" ]; then
  echo "with_pcscd.sh: the command failed ($status); pcscd log:" >&2
  tail -n 50 "$log_file" >&2
fi
stop_started
[ -n "${VELOMIR_PCSCD_LOG:-}" ] || rm -f "$log_file"
exit $status
