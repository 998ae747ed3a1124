#!/usr/bin/python3
"""The manual page of every installed program against the program's own
--help, so that a page cannot go stale: the SYNOPSIS shows the usage lines
of --help, word for word, and OPTIONS has an entry for each option --help
lists, and for no other.

    man_pages_test.py PAGE PROGRAM [PAGE PROGRAM ...]

PAGE is the configured page (build/packaging/man/NAME.1), from
packaging/NAME.1.
"""
import os
import re
import subprocess
import sys
import unittest

PAIRS = list(zip(sys.argv[1::2], sys.argv[2::2]))

# An option as --help and the pages write it: "-h", "--trust-root".
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def source_name(page):
    return "packaging/" + os.path.basename(page)


def help_text(program):
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if run.returncode != 0:
        raise AssertionError(f"{program} --help exited {run.returncode}: {run.stderr}")
    return run.stdout


def listed_options(text, name):
    """The options of the usage lines and of the option table of --help (the
    lines that begin, indented, with an option), not those that its prose
    names of other programs."""
    options = set()
    for line in usage_lines(text, name):
        options |= set(OPTION.findall(line))
    for line in text.splitlines():
        table = re.match(r"\s+(-\S.*?)(?:\s{2,}|$)", line)
        if table:
            options |= set(OPTION.findall(table.group(1)))
    return options


def usage_lines(text, name):
    """The usage lines at the top of --help, a wrapped line joined to the
    line it continues, blanks collapsed."""
    lines = []
    for line in text.split("\n\n", 1)[0].splitlines():
        line = line.strip()
        if line.startswith("usage:"):
            line = line[len("usage:"):].strip()
        if line.startswith(name + " ") or line == name or not lines:
            lines.append(line)
        else:
            lines[-1] += " " + line
    return [" ".join(line.split()) for line in lines]


def rendered_synopsis(page, name):
    """The SYNOPSIS of the page as man shows it, in plain text."""
    text = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", "-rLL=400n", "-ww", page],
                          capture_output=True, text=True, check=True).stdout
    lines, inside = [], False
    for line in text.splitlines():
        if line and not line[0].isspace():
            inside = line.strip() == "SYNOPSIS"
            continue
        if inside and line.strip():
            lines.append(line)
    return usage_lines("\n".join(lines), name)


def roff_text(line):
    """A line of roff source with its escapes as man shows them."""
    line = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", line)
    return line.replace("\\-", "-").replace("\\(em", "-").replace("\\&", "")


def option_entries(page):
    """The options named in the tags of the page's OPTIONS section (the line
    after each .TP)."""
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    options, inside = set(), False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            inside = line.split(None, 1)[1:] == ["OPTIONS"]
        elif inside and line.startswith(".TP") and i + 1 < len(lines):
            options |= set(OPTION.findall(roff_text(lines[i + 1])))
    return options


class ManPages(unittest.TestCase):
    def test_every_program_has_a_page(self):
        self.assertTrue(PAIRS)
        for page, program in PAIRS:
            with self.subTest(page=source_name(page)):
                self.assertTrue(os.path.isfile(page), page)
                self.assertEqual(os.path.basename(page), os.path.basename(program) + ".1")

    def test_synopsis_shows_the_usage_of_help(self):
        for page, program in PAIRS:
            name = os.path.basename(program)
            with self.subTest(page=source_name(page)):
                usage = usage_lines(help_text(program), name)
                self.assertTrue(usage, f"{name} --help shows no usage line")
                self.assertEqual(
                    rendered_synopsis(page, name), usage,
                    f"the SYNOPSIS of {source_name(page)} must show the usage lines of "
                    f"`{name} --help` as they stand: update {source_name(page)} (and its "
                    f"OPTIONS) to what {name} now takes")

    def test_options_section_describes_each_option_of_help(self):
        for page, program in PAIRS:
            name = os.path.basename(program)
            with self.subTest(page=source_name(page)):
                listed = listed_options(help_text(program), name)
                described = option_entries(page)
                self.assertTrue(listed, f"{name} --help lists no option")
                self.assertFalse(
                    sorted(listed - described),
                    f"`{name} --help` lists these options, which have no entry (.TP) in "
                    f"OPTIONS of {source_name(page)}: add an entry for each")
                self.assertFalse(
                    sorted(described - listed),
                    f"OPTIONS of {source_name(page)} describes these options, which "
                    f"`{name} --help` does not list: remove them from the page, or list "
                    f"them in the program's --help")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
