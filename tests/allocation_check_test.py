#!/usr/bin/env python3
"""The allocation check (allocation_check.py): a table of lines it must refuse and lines it must let
pass, then the check over the program's code of the tree given.

Usage: allocation_check_test.py ROOT
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import allocation_check  # noqa: E402

REFUSED = [
    'auto* p = new CThing();',
    'auto* p = new CThing[4];',
    'std::unique_ptr<CThing> p(new CThing);',
    'auto* p = new\n    CThing(1, 2);',
    'static auto* made = new std::vector<int>();',
    'auto p = std::make_unique<CThing>();',
    'auto p = std::make_shared<CThing>(1);',
    'TArray<CRecord::CView, long> table(n);',
    'TArray<int, long> table{4};',
]
PASSED = [
    'auto* p = new (std::nothrow) CThing();',
    'auto* p = new(std::nothrow) CThing[4];',
    'new (data + i) T();',
    'static CMade* made = new (storage) CMade();',
    '// a new record is appended',
    '/* the new id */ int x = 0;',
    'const char* t = "Insert new group.";',
    'const char c = \'n\'; int anew = 0; int news = 1;',
    '#include <new>',
    'void* operator new(std::size_t n);',
    'TArray<CRecord::CView, long> table(n, std::nothrow);',
    'const char* r = R"(a new line)";',
]


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    failed = 0
    for line in REFUSED:
        if not allocation_check.findings('case.cpp', line):
            print('not refused: %r' % line)
            failed += 1
    for line in PASSED:
        found = allocation_check.findings('case.cpp', line)
        if found:
            print('refused: %r (%s)' % (line, found[0][1]))
            failed += 1
    print('%d of %d cases as expected' % (len(REFUSED) + len(PASSED) - failed, len(REFUSED) + len(PASSED)))
    check = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         'allocation_check.py'), argv[1]])
    return 1 if failed or check.returncode != 0 else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
