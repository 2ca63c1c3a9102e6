#!/usr/bin/env python3
"""Prints every character outside ASCII that the game's sources write (its
Chinese texts, full-width punctuation, symbols), one line, for cutting the
bundled Chinese font down to what the game draws."""
import pathlib
import sys

chars = set()
for path in pathlib.Path(sys.argv[1]).rglob("*"):
    if path.suffix in (".cpp", ".h") and path.is_file():
        chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
# The digits, Latin letters and punctuation beside them in mixed lines.
chars.update(chr(c) for c in range(0x20, 0x7F))
sys.stdout.write("".join(sorted(chars)) + "\n")
