#!/bin/bash
# cups_print_test.sh BUILD_DIR: prints the sample driver card's period
# report through QPrinter to a cups-pdf queue of a private cupsd (its own
# configuration, spool, logs and socket; no port) and checks the PDF that
# arrives against the report's own PDF: the same pages, the same pictures
# of them. Waits only on states (the server answering,
# the job completed), each within a bound, and says which one failed.
# The text of the PDF that arrives cannot be compared: cups-pdf takes
# PostScript only, and Ghostscript's way back to PDF turns the embedded
# font subsets into Type 3 fonts whose text maps to wrong characters, so
# the pages are compared as pictures (the report's own PDF is checked with
# pdftotext in report_cli_test.cpp).
# Exit 77 (skipped) only where the private cupsd cannot run: no CUPS or
# cups-pdf installed, or not root (cups-pdf runs only as root).
set -u
build=$1
skip() { echo "SKIP: $*"; exit 77; }
for tool in cupsd lpadmin lpstat pdfinfo pdftotext pdftoppm compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "printer-driver-cups-pdf is not installed"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || skip "the cups-pdf PPD $ppd is missing"
[ "$(id -u)" = 0 ] || skip "the cups-pdf backend runs only under a cupsd started as root"

work=$(mktemp -d /tmp/velomir-cups.XXXXXX)
chmod 755 "$work"
queue=velomir-report-$$
# cups-pdf reads the configuration of a queue named in its device URI
# from /etc/cups only: this one sends its files to the test's folder.
conf=/etc/cups/cups-pdf-$queue.conf
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -f "$conf" "/var/log/cups/cups-pdf-${queue}_log"
  [ -n "${VELOMIR_KEEP_CUPS:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/log/error_log" ] && grep -E '^[EW]|Job' "$work/log/error_log" | tail -40
  exit 1
}

mkdir -p "$work"/{etc/ppd,spool,cache,state,log,out}
mkdir -m 1777 "$work/tmp"  # the filters run as lp
cat > "$work/etc/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
SystemGroup root
CONF
printf 'Out %s\nAnonDirName %s\nGrp root\n' "$work/out" "$work/out" > "$conf"

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
pid=$!
export CUPS_SERVER=$work/cups.sock
# lpstat -r exits 0 whether or not the scheduler runs: its words tell.
answers() { lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }
for _ in $(seq 200); do
  answers && break
  kill -0 "$pid" 2>/dev/null || skip "the private cupsd did not start"
  sleep 0.1
done
answers || fail "the private cupsd does not answer after 20 s"
lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" 2>/dev/null || fail "lpadmin could not add $queue"

"$build/cli/velomir-samples" "$work/samples" >/dev/null || fail "velomir-samples failed"
"$build/tests/report/velomir-print-report" "$queue" "$work/samples/driver" "$work/reference.pdf" ||
  fail "QPrinter could not print to $queue"

# The job is done when CUPS lists it as completed; a stopped or aborted
# job never is, and fails at the bound.
for _ in $(seq 1200); do
  [ -n "$(lpstat -W completed -o "$queue" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(lpstat -W completed -o "$queue" 2>/dev/null)" ] || fail "the job did not complete within 120 s"
printed=$(ls "$work"/out/*.pdf 2>/dev/null | head -1)
[ -n "$printed" ] || fail "the job completed but cups-pdf wrote no PDF into $work/out"

pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
[ "$(pages "$printed")" = "$(pages "$work/reference.pdf")" ] ||
  fail "$(pages "$printed") pages arrived, the report has $(pages "$work/reference.pdf")"
pdftotext "$printed" - >/dev/null || fail "pdftotext cannot read the PDF that arrived"
# Every page as the report draws it. cups-pdf draws the glyphs again
# (heavier, some of other shapes), so the pages are compared as their ink
# at 1/4 of 50 dpi, blurred: a page of the report stays within 0.03 of the
# normalised RMSE, where another page or a blank one is 0.08 and more away.
pdftoppm -r 50 -gray -png "$printed" "$work/printed"
pdftoppm -r 50 -gray -png "$work/reference.pdf" "$work/reference"
for page in "$work"/reference-*.png; do
  other=${page/reference-/printed-}
  [ -f "$other" ] || fail "page $(basename "$other") did not arrive"
  convert "$page" -resize 25% -blur 0x1 "$work/a.png"
  convert "$other" -resize 25% -blur 0x1 "$work/b.png"
  distance=$(compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  [ -n "$distance" ] || fail "compare could not measure $(basename "$page")"
  awk -v d="$distance" 'BEGIN { exit !(d < 0.03) }' ||
    fail "$(basename "$other") is $distance away from the report's page"
done
echo "printed $(pages "$printed") pages through $queue: $printed"
