#!/usr/bin/env bash
# The longer check of the workbook export: LibreOffice (headless) converts
# the .xlsx of every sample card to CSV, one file per sheet, and the sheets
# must all be there with their Cyrillic intact; then the driver card's and
# the workshop card's workbooks are printed to PDF and their first pages
# (the workshop's last: its calibration sheet) to PNG for a look.
#
#   scripts/check-workbooks.sh [OUTDIR]      (default build/workbooks)
#
# Needs a build (scripts/build.sh) and libreoffice-calc-nogui, poppler-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-$BUILD_DIR/workbooks}
for tool in soffice pdftoppm; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool: apt-get install libreoffice-calc-nogui poppler-utils" >&2; exit 1; }
done

rm -rf "$OUT"
mkdir -p "$OUT/csv"
"$BUILD_DIR/cli/velomir-samples" "$OUT/samples" >/dev/null
cards=(driver driver-g2 workshop control company)
books=()
for card in "${cards[@]}"; do
  "$BUILD_DIR/cli/velomir-cli" open "$OUT/samples/$card" --export "$OUT/$card.xlsx"
  books+=("$OUT/$card.xlsx")
done

# A profile of its own, so that a running LibreOffice of the user is not disturbed.
soffice_run() {
  soffice -env:UserInstallation="file://$(realpath "$OUT")/profile" --headless "$@" >/dev/null 2>&1
}
# Comma, double quote, UTF-8, every sheet to its own file.
soffice_run --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
  --outdir "$OUT/csv" "${books[@]}"

declare -A sheets=(
  [driver]="Идентификация|События и ошибки|Деятельность|Использование ТС|Местность|Специальные состояния|Контроль"
  [workshop]="Идентификация|События и ошибки|Деятельность водителя|Использование ТС|Местность|Специальные состояния|Контроль|Калибровка"
  [driver-g2]="Идентификация|События и ошибки|Деятельность|Использование ТС|Местность|Специальные состояния|Контроль|Транспортные средства (VIN)|Бортовые устройства|Координаты GNSS|Пересечения границ|Погрузка и разгрузка|Тип груза"
  [control]="Идентификация|Инспектирование"
  [company]="Идентификация|Инспектирование"
)
failed=0
for card in "${cards[@]}"; do
  IFS='|' read -r -a names <<<"${sheets[$card]}"
  for name in "${names[@]}"; do
    csv="$OUT/csv/$card-$name.csv"
    if [ ! -s "$csv" ]; then echo "FAIL $card: no sheet $name" >&2; failed=1; continue; fi
    # Cyrillic read as another encoding shows as Ð/Ñ pairs or replacement characters.
    if grep -q $'Ð\|Ñ\|\xEF\xBF\xBD' "$csv"; then echo "FAIL $csv: garbled text" >&2; failed=1; fi
  done
  grep -q '^Параметр,Значение' "$OUT/csv/$card-Идентификация.csv" ||
    { echo "FAIL $card: identification header" >&2; failed=1; }
  grep -q '^Номер карты,[A-Z]' "$OUT/csv/$card-Идентификация.csv" ||
    { echo "FAIL $card: card number" >&2; failed=1; }
done
grep -q '^Фамилия,Петров' "$OUT/csv/driver-Идентификация.csv" ||
  { echo "FAIL driver: holder surname" >&2; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "workbooks: $(ls "$OUT/csv" | wc -l) sheets converted with their Cyrillic intact"

soffice_run --convert-to pdf --outdir "$OUT" "$OUT/driver.xlsx" "$OUT/workshop.xlsx"
pdftoppm -png -r 70 -f 1 -l 3 "$OUT/driver.pdf" "$OUT/driver-page"
pages=$(pdfinfo "$OUT/workshop.pdf" | awk '/^Pages:/ {print $2}')
pdftoppm -png -r 110 -f "$pages" -l "$pages" "$OUT/workshop.pdf" "$OUT/workshop-calibration"
echo "pages of the driver workbook: $OUT/driver-page-*.png;" \
     "the workshop's calibration sheet: $OUT/workshop-calibration-*.png"
