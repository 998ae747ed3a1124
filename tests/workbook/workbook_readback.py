#!/usr/bin/python3
"""Reads the workbook export of every sample card back with openpyxl, an
independent reader, and checks it against the views: the sheets of each
card type, frozen header rows and filters, that dates, times and distances
are real dates and numbers, and that each sheet's rows are the rows the
views show (written back into the views' texts from the typed cells).

    workbook_readback.py VELOMIR_CLI VELOMIR_SAMPLES
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import unittest

import openpyxl

CLI, SAMPLES = sys.argv[1], sys.argv[2]

SHEETS = {
    "driver": ["Идентификация", "События и ошибки", "Деятельность", "Итоги",
               "Итоги по неделям", "Нарушения", "Использование ТС",
               "Местность", "Специальные состояния", "Контроль"],
    "workshop": ["Идентификация", "События и ошибки", "Деятельность водителя", "Итоги",
                 "Итоги по неделям", "Нарушения", "Использование ТС", "Местность", "Специальные состояния", "Контроль",
                 "Калибровка"],
    "control": ["Идентификация", "Инспектирование"],
    "company": ["Идентификация", "Инспектирование"],
}
# A second-generation card of version 2: the first generation's sheets, then
# one for each grid of its DF Tachograph_G2 (the key of the screen JSON's "g2").
G2_SHEETS = {"Транспортные средства (VIN)": "vehicles", "Бортовые устройства": "vehicleUnits",
             "Координаты GNSS": "positions", "Пересечения границ": "borderCrossings",
             "Погрузка и разгрузка": "loadUnload", "Тип груза": "loadTypes"}
# Then the records of DF Tachograph_G2 that the first generation also keeps.
G2_RECORD_SHEETS = ["События и ошибки (2-е пок.)", "Деятельность (2-е пок.)",
                    "Спец. состояния (2-е пок.)", "Идентификация (2-е пок.)",
                    "Контроль (2-е пок.)"]
SHEETS["driver-g2"] = SHEETS["driver"] + list(G2_SHEETS) + G2_RECORD_SHEETS


def view_text(cell):
    """The text the views show for a typed cell."""
    value = cell.value
    if value is None:
        return ""
    if isinstance(value, datetime.datetime):
        fmt = cell.number_format
        if "ss" in fmt:
            return value.strftime("%d.%m.%Y    %H:%M:%S GMT")
        if "hh:mm" in fmt:
            return value.strftime("%d.%m.%Y    %H:%M GMT")
        return value.strftime("%d.%m.%Y")
    if isinstance(value, datetime.timedelta):
        return "%02d:%02d" % divmod(minutes_of(value), 60)
    if isinstance(value, (int, float)):
        number = int(value)
        return f"{number} км" if "км" in cell.number_format else str(number)
    return value


def minutes_of(value):
    """The whole minutes of a duration cell, read as a timedelta."""
    assert isinstance(value, datetime.timedelta), value
    return round(value.total_seconds() / 60)


def sheet_rows(sheet):
    return [[view_text(c) for c in row] for row in sheet.iter_rows(min_row=2)]


def grid_rows(grid, first=0):
    """Rows of a grid of the screen JSON, trimmed, empty rows left out."""
    rows = [[c.strip(" ") for c in row] for row in grid[first:]]
    return [row for row in rows if any(row)]


class Card:
    def __init__(self, folder, kind):
        self.kind = kind
        book = os.path.join(folder, kind + ".xlsx")
        screen = os.path.join(folder, kind + ".json")
        subprocess.run([CLI, "open", os.path.join(folder, kind), "--export", book,
                        "--screen", screen], check=True)
        self.book = openpyxl.load_workbook(book)
        with open(screen, encoding="utf-8") as f:
            screen = json.load(f)
        self.controls = screen["controls"]
        self.g2 = screen.get("g2")
        self.analysis = screen.get("analysis")

    def grid(self, name):
        return self.controls[name]


class WorkbookReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velomir-workbook-")
        subprocess.run([SAMPLES, cls.folder], check=True, stdout=subprocess.DEVNULL)
        cls.cards = {kind: Card(cls.folder, kind) for kind in SHEETS}

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["rm", "-rf", cls.folder], check=True)

    def test_every_card_type_has_its_sheets_with_frozen_filtered_headers(self):
        for kind, names in SHEETS.items():
            book = self.cards[kind].book
            self.assertEqual(book.sheetnames, names, kind)
            for sheet in book.worksheets:
                with self.subTest(kind=kind, sheet=sheet.title):
                    self.assertEqual(sheet.freeze_panes, "A2")
                    last = openpyxl.utils.get_column_letter(sheet.max_column)
                    self.assertEqual(sheet.auto_filter.ref, f"A1:{last}{sheet.max_row}")
                    self.assertTrue(all(c.font.b for c in sheet[1]))
                    for col in range(1, sheet.max_column + 1):
                        width = sheet.column_dimensions[
                            openpyxl.utils.get_column_letter(col)].width
                        title = sheet.cell(1, col)
                        # A title wrapped over more lines needs room for its longest word.
                        words = title.value.split() if title.alignment.wrap_text else [title.value]
                        self.assertGreaterEqual(width, max(len(w) for w in words))

    def test_dates_times_and_distances_are_typed(self):
        typed = {  # sheet: {column header: type}
            "События и ошибки": {"Дата начала фиксации": datetime.datetime},
            "Деятельность": {"День": datetime.datetime, "Время изменения": datetime.datetime,
                             "Пробег за день": int},
            "Использование ТС": {"Начало использования": datetime.datetime,
                                 "Начальный пробег": int, "Конечный пробег": int},
            "Местность": {"Дата": datetime.datetime, "Одометр": int},
            "Специальные состояния": {"Дата": datetime.datetime},
        }
        book = self.cards["driver"].book
        for name, columns in typed.items():
            sheet = book[name]
            header = [c.value for c in sheet[1]]
            for title, kind in columns.items():
                col = header.index(title) + 1
                values = [sheet.cell(r, col).value for r in range(2, sheet.max_row + 1)]
                with self.subTest(sheet=name, column=title):
                    self.assertTrue(values)
                    self.assertTrue(all(isinstance(v, kind) for v in values if v is not None))
        self.assertIsInstance(self.cards["control"].book["Инспектирование"]["A2"].value,
                              datetime.datetime)

    def test_identification_and_control_hold_the_view_rows(self):
        for kind, card in self.cards.items():
            expected = grid_rows(card.grid("StringGrid8")) + grid_rows(card.grid("StringGrid7"))
            rows = sheet_rows(card.book["Идентификация"])
            if kind in ("driver", "driver-g2", "workshop"):
                self.assertEqual(rows[-1][0], "Полный пробег")
                self.assertEqual(rows[-1][1], card.controls["Edit11"])
                rows = rows[:-1]
            self.assertEqual(rows, expected, kind)
            if kind in ("driver", "driver-g2", "workshop"):
                self.assertEqual(sheet_rows(card.book["Контроль"]), grid_rows(card.grid("StringGrid6")))

    def test_every_day_is_on_the_activity_sheet_and_the_shown_day_as_viewed(self):
        # The grid's driver/crew codes, as the sheet names them.
        crew = {"1": "Водитель", "2": "Экипаж"}
        for kind, name in (("driver", "Деятельность"), ("workshop", "Деятельность водителя")):
            card = self.cards[kind]
            rows = sheet_rows(card.book[name])
            days = card.grid("ComboBox3")["items"]
            self.assertEqual(list(dict.fromkeys(r[0] for r in rows)), days[::-1], kind)
            newest = [r for r in rows if r[0] == days[0]]
            shown = [r[:2] + [crew[r[2]]] + r[3:]
                     for r in grid_rows(card.grid("StringGrid2"), 1)]
            self.assertEqual([[r[1][-9:-4]] + r[2:6] for r in newest], shown, kind)
            self.assertEqual({r[6] for r in newest}, {card.controls["Edit10"]})
            self.assertEqual(card.book[name]["D1"].value, "Водитель/Экипаж")
            self.assertLessEqual({r[3] for r in rows}, set(crew.values()), kind)
        self.assertIn("Экипаж", [r[3] for r in sheet_rows(self.cards["driver"].book["Деятельность"])])

    def test_every_sheet_prints_with_holder_card_sheet_and_page_of_pages(self):
        for kind, card in self.cards.items():
            rows = dict(r for r in grid_rows(card.grid("StringGrid8")) if len(r) == 2)
            holder = " ".join(filter(None, (rows.get("Фамилия"), rows.get("Имя"))))
            title = (holder or rows["Название"]) + ", " + rows["Номер карты"]
            for sheet in card.book.worksheets:
                with self.subTest(kind=kind, sheet=sheet.title):
                    self.assertEqual(sheet.oddHeader.left.text, title)
                    self.assertEqual(sheet.oddHeader.right.text, "&A")  # the sheet's name
                    self.assertEqual(sheet.oddFooter.center.text, "Стр. &P из &N")
                    # A4 across, one page wide, the column titles on every page.
                    self.assertEqual(sheet.page_setup.orientation, "landscape")
                    self.assertEqual(int(sheet.page_setup.paperSize), 9)
                    self.assertTrue(sheet.sheet_properties.pageSetUpPr.fitToPage)
                    # (fitToWidth left out is 1, the file format's default.)
                    self.assertEqual((int(sheet.page_setup.fitToWidth or 1),
                                      int(sheet.page_setup.fitToHeight)), (1, 0))
                    self.assertEqual(sheet.print_title_rows, "$1:$1")
        # The calibration sheet, too wide for a page, wraps its titles: no column is
        # wider than its widest cell or the longest word of its title needs, so that
        # fitted to the page's width it prints large enough to read.
        sheet = self.cards["workshop"].book["Калибровка"]
        for col in range(1, sheet.max_column + 1):
            letter = openpyxl.utils.get_column_letter(col)
            title = sheet.cell(1, col)
            with self.subTest(column=title.value):
                self.assertTrue(title.alignment.wrap_text)
                cells = [len(view_text(sheet.cell(r, col))) + 1
                         for r in range(2, sheet.max_row + 1)]
                needed = max([8, max(len(w) for w in title.value.split()) + 2] + cells)
                # (The file adds the cell's padding, under one character.)
                self.assertLess(sheet.column_dimensions[letter].width, needed + 1)

    def test_filtered_sheets_hold_the_rows_of_the_shown_entry(self):
        for kind in ("driver", "workshop"):
            card = self.cards[kind]
            for sheet, grid, combo in (("Использование ТС", "StringGrid3", "ComboBox5"),
                                       ("Местность", "StringGrid4", "ComboBox6"),
                                       ("Специальные состояния", "StringGrid5", "ComboBox4")):
                with self.subTest(kind=kind, sheet=sheet):
                    rows = sheet_rows(card.book[sheet])
                    shown = grid_rows(card.grid(grid), 1)
                    header = [c.strip() for c in card.grid(grid)[0]]
                    self.assertEqual([c.value for c in card.book[sheet][1]],
                                     [h.replace("_", " ") for h in header])
                    # The first entry of the list is shown, and is the newest: last on the sheet.
                    if card.grid(combo)["items"]:
                        self.assertEqual(rows[-len(shown):], shown)

    def test_events_and_faults_sheet_holds_the_events_view(self):
        for kind in ("driver", "workshop"):
            card = self.cards[kind]
            rows = sheet_rows(card.book["События и ошибки"])
            events = [r[1:] for r in rows if r[0] == "Событие"]
            self.assertEqual(events, grid_rows(card.grid("StringGrid1"), 1), kind)
            self.assertTrue(any(r[0] == "Ошибка" for r in rows), kind)

    def test_record_lists_have_one_row_per_entry_and_the_shown_record(self):
        for kind, name in (("workshop", "Калибровка"), ("control", "Инспектирование"),
                           ("company", "Инспектирование")):
            card = self.cards[kind]
            rows = sheet_rows(card.book[name])
            entries = [r[0] for r in card.grid("StringGrid10") if r[0]]
            self.assertEqual(len(rows), len(entries), kind)
            detail = card.grid("StringGrid9")
            shown = [detail[0][0].split(" от ", 1)[1].strip()] + [
                v.strip() for label, v in detail[1:] if not (label.endswith(":") and not v)]
            self.assertIn(shown, rows, kind)

    def test_analysis_sheets_hold_the_screen_analysis(self):
        rules = {"daily_driving": "Суточное управление", "weekly_driving": "Недельное управление",
                 "two_week_driving": "Управление за две недели", "break": "Перерыв",
                 "daily_rest": "Ежедневный отдых", "weekly_rest": "Еженедельный отдых"}
        for kind in ("driver", "workshop"):
            card = self.cards[kind]
            with self.subTest(kind=kind):
                totals = card.book["Итоги"]
                # The column of time without the card names the reading used.
                reading = {"rest": "отдыхом", "unknown": "неизвестным"}[card.analysis["noCard"]]
                self.assertEqual([c.value for c in totals[1]],
                                 ["Дата", "Управление", "Работа", "Готовность", "Отдых",
                                  f"Без карты (считается {reading})", "Пробег"])
                days = [{"date": r[0].value.strftime("%d.%m.%Y"),
                         **{k: minutes_of(c.value) for k, c in
                            zip(("driving", "work", "availability", "rest", "nocard"), r[1:6])},
                         "distance": r[6].value} for r in totals.iter_rows(min_row=2)]
                self.assertTrue(days)
                self.assertEqual(days, card.analysis["days"])
                found = card.book["Нарушения"]
                header = [c.value for c in found[1]]
                col = {name: header.index(name) for name in
                       ("Правило", "Значение", "Предел", "Отклонение", "Начало", "Конец")}
                rows = []
                for r in found.iter_rows(min_row=2):
                    value, limit = (minutes_of(r[col[n]].value) for n in ("Значение", "Предел"))
                    self.assertEqual(minutes_of(r[col["Отклонение"]].value), abs(value - limit))
                    self.assertEqual(r[0].value, r[col["Начало"]].value.replace(hour=0, minute=0))
                    rows.append({"rule": r[col["Правило"]].value,
                                 "start": r[col["Начало"]].value.strftime("%d.%m.%Y %H:%M"),
                                 "end": r[col["Конец"]].value.strftime("%d.%m.%Y %H:%M"),
                                 "value": value, "limit": limit})
                expected = [dict(i, rule=rules[i["rule"]]) for i in card.analysis["infringements"]]
                self.assertEqual(rows, expected)
                weeks = list(card.book["Итоги по неделям"].iter_rows(min_row=2, values_only=True))
                self.assertEqual(sum(w[5] for w in weeks),
                                 sum(d["distance"] for d in card.analysis["days"]))
        self.assertTrue(self.cards["driver"].analysis["infringements"])

    def test_g2_sheets_hold_the_g2_grids_and_leave_the_gen1_sheets_as_they_are(self):
        card, gen1 = self.cards["driver-g2"], self.cards["driver"]
        for name in SHEETS["driver"]:
            with self.subTest(sheet=name):
                cells = lambda book: [[(c.value, c.number_format) for c in row]
                                      for row in book[name].iter_rows()]
                self.assertEqual(cells(card.book), cells(gen1.book))
        for name, key in G2_SHEETS.items():
            with self.subTest(sheet=name):
                grid = card.g2[key]
                sheet = card.book[name]
                header = [c.value for c in sheet[1]]
                self.assertEqual(header, [h.strip().replace("_", " ") for h in grid[0]])
                rows = sheet_rows(sheet)
                self.assertTrue(rows)
                self.assertEqual(rows, grid_rows(grid, 1))
                self.assertTrue(all(isinstance(r[0].value, datetime.datetime)
                                    for r in sheet.iter_rows(min_row=2)))
                # Numbers in look only: registration and identification numbers,
                # hexadecimal counters and software versions stay texts.
                for title in ("Номер ТС", "VIN", "Счётчик блоков", "Изготовитель БУ", "Версия ПО"):
                    if title in header:
                        col = header.index(title)
                        values = [r[col].value for r in sheet.iter_rows(min_row=2)]
                        self.assertTrue(all(isinstance(v, str) for v in values if v is not None),
                                        title)
        counters = [r[7].value for r in card.book["Транспортные средства (VIN)"].iter_rows(min_row=2)]
        self.assertTrue(any(v.isdigit() for v in counters))  # one that looks like a number

    def test_g2_record_sheets_hold_the_g2_records(self):
        card = self.cards["driver-g2"]
        g2, book = card.g2, card.book
        events = sheet_rows(book["События и ошибки (2-е пок.)"])
        self.assertEqual(events, [["Событие"] + r for r in grid_rows(g2["events"], 1)]
                         + [["Ошибка"] + r for r in grid_rows(g2["faults"], 1)])
        self.assertIn("057 - Неисправность интерфейса ITS", [r[1] for r in events])
        # Every change of every day, the oldest day first, with the day's
        # distance and presence counter.
        crew = {"1": "Водитель", "2": "Экипаж"}
        expected = []
        for day in reversed(g2["activityDays"]):
            for change in grid_rows(day["changes"], 1):
                expected.append([day["date"], change[0], change[1], crew[change[2]]]
                                + change[3:] + [day["distance"], day["presenceCounter"]])
        rows = sheet_rows(book["Деятельность (2-е пок.)"])
        self.assertEqual([[r[0], r[1][-9:-4]] + r[2:] for r in rows], expected)
        self.assertEqual(sheet_rows(book["Спец. состояния (2-е пок.)"]),
                         grid_rows(g2["conditions"], 1))
        sections = []
        for title, key in (("Водительское удостоверение:", "licence"),
                           ("Текущий сеанс:", "currentUsage"), ("Выгрузка карты:", "cardDownload")):
            sections += [[title, ""]] + grid_rows(g2[key])
        self.assertEqual(sheet_rows(book["Идентификация (2-е пок.)"]),
                         grid_rows(g2["identification"]) + sections)
        self.assertEqual(sheet_rows(book["Контроль (2-е пок.)"]), grid_rows(g2["control"]))
        self.assertIn(["Проверка калибровки на дороге", "+"], grid_rows(g2["control"]))

    def test_control_characters_and_markup_of_a_card_keep_the_workbook_readable(self):
        folder = os.path.join(self.folder, "hostile")
        subprocess.run(["cp", "-r", os.path.join(self.folder, "driver"), folder], check=True)
        path = os.path.join(folder, "EF_Identification.bin")
        with open(path, "r+b") as f:
            f.seek(66)  # the holder's surname, after its code page byte
            f.write(b"A\x01\x1fB<&>")
        card = Card(self.folder, "hostile")
        rows = dict(r for r in sheet_rows(card.book["Идентификация"]) if len(r) == 2)
        # openpyxl leaves the escapes of control characters as they stand in the file.
        self.assertTrue(rows["Фамилия"].startswith("A_x0001__x001F_B<&>"), rows["Фамилия"])
        # In the page header the control characters are blanks and "&" starts no code.
        header = card.book["Идентификация"].oddHeader.left.text
        self.assertTrue(header.startswith("A  B<&&>"), header)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
