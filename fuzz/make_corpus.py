#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_quiz into fuzz/corpus/.

Each seed is a short, readable drill in the byte encoding that fuzz_quiz.cpp
reads; the fuzzer grows everything else from them. Run it again after
changing that encoding: python3 fuzz/make_corpus.py
"""
from pathlib import Path

# Mode byte.
CLOCK, SHIPPED, SCRIPTED = 0, 1, 2
# Steps.
START, ACCEPT, NEXT, ACCEPT_NEXT = 0, 1, 2, 3
# Texts.
EMPTY, RIGHT_CYRILLIC, RIGHT_LATIN, SLIP, OTHER_PROBLEM, PIECES = 0, 1, 2, 3, 4, 5
# Draws.
MIDDLE, ZERO, BELOW_ONE, BOUNDARY, FRACTION, TINY, REPEAT = 0, 1, 2, 3, 4, 5, 6

# Indexes into the alphabet of fuzz_quiz.cpp.
NUL, HIGH_SURROGATE, LOW_SURROGATE, RTL_MARK = 29, 30, 31, 33


def ascending():
    return [b for n in range(20) for b in (MIDDLE, n)]


def pieces(*units):
    return [PIECES, len(units) - 1, *units]


# The longest run of one alphabet unit: 1 + 0xFFFF * 100000 / 65536 units.
def longest_run(unit):
    return [0xFF, unit, 0xFF, 0xFF]


def whole_drill(text):
    return [b for _ in range(20) for b in (ACCEPT_NEXT, *text)]


seeds = {
    # Every problem answered right, in Cyrillic, in a known order.
    "all-right-cyrillic": [SCRIPTED, START, *ascending(), *whole_drill([RIGHT_CYRILLIC]), NEXT, EMPTY],
    # Latin answers with the clock's own order, and moving on past the end.
    "all-right-latin-clock": [CLOCK, START, *whole_drill([RIGHT_LATIN]), NEXT, EMPTY, ACCEPT, RIGHT_LATIN, 0],
    # Nothing answered: every advance counts a mistake.
    "all-skipped": [SCRIPTED, START, *ascending(), *[b for _ in range(21) for b in (NEXT, EMPTY)]],
    # Edges of the draw: 0, just below 1, repeats and a twentieth's border.
    "draw-edges": [SCRIPTED, START, ZERO, BELOW_ONE, REPEAT, ZERO, BOUNDARY, 21 * 3 + 1,
                   TINY, 148, FRACTION, 0xFF, 0xFF, 0xFF, *ascending()[:-2],
                   ACCEPT, RIGHT_CYRILLIC, START, NEXT, EMPTY],
    # Acceptance and advance before the start, then a second start.
    "before-start": [SHIPPED, ACCEPT, *pieces(0, 20, 10), NEXT, RIGHT_CYRILLIC, 4,
                     START, ACCEPT, RIGHT_CYRILLIC, START, NEXT, EMPTY],
    # A typed but unaccepted answer, then slips and odd code units.
    "slips": [SCRIPTED, START, *ascending(), NEXT, RIGHT_CYRILLIC,
              ACCEPT_NEXT, SLIP, 0, 0, ACCEPT_NEXT, SLIP, 9, 3, RTL_MARK,
              ACCEPT_NEXT, *pieces(NUL, HIGH_SURROGATE, LOW_SURROGATE, RTL_MARK),
              ACCEPT_NEXT, OTHER_PROBLEM, 7, ACCEPT, RIGHT_LATIN, ACCEPT, EMPTY, NEXT, EMPTY],
    # A long run of one letter after the right answer's first unit.
    "long-run": [SCRIPTED, START, *ascending(), ACCEPT_NEXT, PIECES, 1, 0, *longest_run(0),
                 ACCEPT_NEXT, RIGHT_CYRILLIC],
}

corpus = Path(__file__).resolve().parent / "corpus"
corpus.mkdir(exist_ok=True)
for name, data in seeds.items():
    (corpus / name).write_bytes(bytes(data))
