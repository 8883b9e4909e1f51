#!/usr/bin/env python3
"""Puts a section into bench/RESULTS.md in place of the section of the same heading, before the
soak's section (which stays last), or at the end when there is none yet.
Usage: place-section.py SECTION_FILE HEADING   (HEADING: the text after "## ", a prefix)"""
import re
import sys

section_file, heading = sys.argv[1], sys.argv[2]
results = open("bench/RESULTS.md", encoding="utf-8").read()
section = open(section_file, encoding="utf-8").read().strip() + "\n"
results = re.sub(r"\n+## " + re.escape(heading) + r".*?(?=\n## |\Z)", "\n", results, flags=re.S)
if "\n## Soak" in results:
    results = results.replace("\n## Soak", "\n" + section + "\n## Soak", 1)
else:
    results = results.rstrip("\n") + "\n\n" + section
open("bench/RESULTS.md", "w", encoding="utf-8").write(results)
