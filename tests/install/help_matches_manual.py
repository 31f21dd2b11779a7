#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A program's --help and its manual page name the same options, both ways.
#
#   help_matches_manual.py PAGE.scd PROGRAM [SUBCOMMAND ...]
#
# The options of `PROGRAM --help` (and of `PROGRAM SUBCOMMAND --help` for each SUBCOMMAND, which may be
# several words: "sources check") must each appear in the page; each option the page lists as an entry
# (a line that starts with *--name* or *-x*, *--name*) must appear in some --help. Exit 0 when they agree,
# 1 with the differences otherwise.
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")
ENTRY = re.compile(r"^\*(?:-[a-zA-Z]\*, \*)?(--[a-z][a-z0-9-]*)\*")


def main():
    page_path, program, subcommands = sys.argv[1], sys.argv[2], sys.argv[3:]
    page = open(page_path, encoding="utf-8").read()
    helps = []
    for words in [[]] + [s.split() for s in subcommands]:
        done = subprocess.run([program, *words, "--help"], capture_output=True, text=True, timeout=60,
                              env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
        if done.returncode != 0:
            print(f"{program} {' '.join(words)} --help: exit status {done.returncode}\n{done.stderr}")
            return 1
        helps.append(done.stdout)
    in_help = set(OPTION.findall("\n".join(helps)))
    in_page = set(OPTION.findall(page))
    entries = {m.group(1) for line in page.split("\n") if (m := ENTRY.match(line))}
    faults = [f"{o}: in --help, not in {page_path}" for o in sorted(in_help - in_page)]
    faults += [f"{o}: an entry of {page_path}, not in --help" for o in sorted(entries - in_help)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
