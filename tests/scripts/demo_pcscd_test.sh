#!/usr/bin/env bash
# demo_pcscd_test.sh DEMO_SH
#
# Runs the demo script in a sandbox whose pcscd, pgrep, pkill, killall,
# sudo, velomir-cli, card script and window are stand-ins, and checks what
# it does to the PC/SC service:
#   1. a pcscd already running without the virtual reader is left alone,
#      and the demo says how to enable the reader;
#   2. a pcscd the demo started is stopped at the end, by its process id,
#      and nothing is stopped by name.
set -u
demo=$1
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$sandbox/tree/scripts" "$sandbox/tree/build/cli" "$sandbox/tree/build/app" \
         "$sandbox/bin"
cp "$demo" "$sandbox/tree/scripts/demo.sh"
stub() {  # stub PATH BODY
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$1"
  chmod +x "$1"
}
stub "$sandbox/tree/scripts/install-deps.sh" 'exit 0'
stub "$sandbox/tree/scripts/build.sh" 'exit 0'
stub "$sandbox/tree/scripts/card.sh" 'exit 0'
stub "$sandbox/tree/build/app/velomir" 'exit 0'
# The virtual reader is listed while the demo's own pcscd runs.
stub "$sandbox/tree/build/cli/velomir-cli" \
  "[ -f '$sandbox/pcscd.up' ] && echo 'Virtual PCD 00 00'; exit 0"
stub "$sandbox/bin/pcscd" "echo \$\$ >'$sandbox/pcscd.pid'
trap 'echo stopped >\"$sandbox/pcscd.stopped\"; exit 0' TERM
touch '$sandbox/pcscd.up'
while true; do sleep 0.1; done"
stub "$sandbox/bin/pgrep" "[ -f '$sandbox/system-pcscd' ]"
stub "$sandbox/bin/pkill" "echo \"pkill \$*\" >>'$sandbox/by-name'"
stub "$sandbox/bin/killall" "echo \"killall \$*\" >>'$sandbox/by-name'"
stub "$sandbox/bin/sudo" 'exec "$@"'

run_demo() {
  (cd "$sandbox" && PATH="$sandbox/bin:$PATH" DISPLAY=:0 BUILD_DIR="$sandbox/tree/build" \
    timeout 60 bash "$sandbox/tree/scripts/demo.sh" >"$sandbox/out" 2>&1)
}

# 1. A system pcscd without the virtual reader.
touch "$sandbox/system-pcscd"
run_demo && fail "the demo went on without the virtual reader"
[ -e "$sandbox/by-name" ] && fail "the demo stopped a process by name: $(cat "$sandbox/by-name")"
[ -e "$sandbox/pcscd.pid" ] && fail "the demo started a second pcscd"
grep -q 'systemctl restart pcscd' "$sandbox/out" ||
  fail "the demo did not say how to enable the virtual reader: $(cat "$sandbox/out")"
rm -f "$sandbox/system-pcscd" "$sandbox/by-name" "$sandbox/out"

# 2. No pcscd: the demo starts one and stops that one.
run_demo || fail "the demo failed: $(cat "$sandbox/out")"
[ -e "$sandbox/pcscd.pid" ] || fail "the demo did not start pcscd"
[ -e "$sandbox/pcscd.stopped" ] || fail "the demo left its pcscd running"
[ -e "$sandbox/by-name" ] && fail "the demo stopped a process by name: $(cat "$sandbox/by-name")"
if [ -e "$sandbox/pcscd.pid" ] && kill -0 "$(cat "$sandbox/pcscd.pid")" 2>/dev/null; then
  kill "$(cat "$sandbox/pcscd.pid")"
  sleep 0.3
  fail "the demo's pcscd still runs"
fi

[ $failures -eq 0 ] && echo "demo script: pcscd handling as it should be"
exit $((failures != 0))
