#!/usr/bin/env python3
"""Writes mearules_reference.inc: typed alarm and warning levels the levels dialog accepts, with the
value Python's float() reads from each after the digit-group blanks are removed and "," is mapped to
".", for the level parse test to compare with.

Run: python3 views/common/mearules_reference.py > views/common/mearules_reference.inc
"""

TYPED = [
    "1 234,5", "5,5", "5.5", "0", "-3", "+2.25", " 7 ", "12 345 678,125", "1e3", "2,5E-2",
    ",5", "5,", "-0,001", "100 000", "0.1", "4000000000",
]


def reference(text):
    return float(text.strip().replace(" ", "").replace(",", "."))


print("// Written by mearules_reference.py: typed level, float() of it.")
for t in TYPED:
    print('{"%s", %r},' % (t, reference(t)))
