#!/usr/bin/env python3
"""Checks that the program's code allocates only in ways that cannot end the program.

Usage: allocation_check.py ROOT

The program's code (every .cpp, .h and .inc under foundation, domain, device, toolkit, screens and
views that is not a test, a test utility, a fuzz target or a benchmark) allocates with
new (std::nothrow) and checks the result. This check fails on:
  - a throwing new: "new T", "new T[n]", "new (place) ..." stays allowed (a placement new allocates
    nothing), as does a declaration of operator new;
  - std::make_unique and std::make_shared, which throw when memory runs out;
  - a TArray made by its throwing constructor (the program makes them with std::nothrow).
Comments, string and character literals are left out before the look. Each finding is printed as
FILE:LINE: what; the exit status is 1 when there is any.

The growth of standard containers (std::vector, std::string, maps and sets) throws std::bad_alloc too;
where the program's code uses them the call is inside a try that turns the failure into a result, or
the code is left to the caller's (CUIComm::Create, the database open's). That rule cannot be read off
the text of one line, so this check leaves it to review.
"""

import os
import re
import sys

FOLDERS = ['foundation', 'domain', 'device', 'toolkit', 'screens', 'views']
SUFFIXES = ('.cpp', '.h', '.inc')
# Tests, test utilities, fuzz targets and benchmarks may allocate as they like.
NOT_PROGRAM = re.compile(r'(_test\.cpp|_testutil\.(h|cpp)|_fuzz\.cpp|_bench[a-z]*\.(cpp|h)|_benchutil\.h)$')
NOT_PROGRAM_FOLDER = re.compile(r'(^|/)(testutil|testdata)(/|$)')


def strip(text):
    """The text with comments, string and character literals blanked (line breaks kept)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            i = j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
            continue
        m = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if m:
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r'[^\n]', ' ', text[i + 2:j]))
            i = j
            continue
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * max(0, min(j, n) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


NEW = re.compile(r'\bnew\b')
OPERATOR_NEW = re.compile(r'\boperator\s+new\b')
MAKE = re.compile(r'\bstd::make_(unique|shared)\b')
TARRAY = re.compile(r'\bTArray\s*<[^;{}()]*>\s*[A-Za-z_]\w*\s*[({]([^;]*)[)}]\s*;')


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include\b.*$', re.M)


def findings(path, text):
    code = INCLUDE.sub('', strip(text))
    found = []

    def line_of(position):
        return code.count('\n', 0, position) + 1

    for m in NEW.finditer(code):
        if OPERATOR_NEW.search(code[max(0, m.start() - 20):m.end()]):
            continue
        rest = code[m.end():m.end() + 200].lstrip()
        if rest.startswith('('):
            inner = rest[1:rest.find(')')] if ')' in rest else rest[1:]
            if inner.strip() == 'std::nothrow':
                continue
            # A placement new: "new (place) T".
            if inner.strip():
                continue
        found.append((line_of(m.start()), 'a throwing new (use new (std::nothrow) and check the result)'))
    for m in MAKE.finditer(code):
        found.append((line_of(m.start()), 'std::make_%s throws when memory runs out' % m.group(1)))
    for m in TARRAY.finditer(code):
        if 'std::nothrow' not in m.group(1):
            found.append((line_of(m.start()), 'a TArray made by its throwing constructor (pass std::nothrow)'))
    return found


def program_files(root):
    for folder in FOLDERS:
        for base, _, names in os.walk(os.path.join(root, folder)):
            relative_base = os.path.relpath(base, root).replace(os.sep, '/')
            if NOT_PROGRAM_FOLDER.search(relative_base):
                continue
            for name in sorted(names):
                if name.endswith(SUFFIXES) and not NOT_PROGRAM.search(name):
                    yield os.path.join(base, name)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    root = argv[1]
    count = 0
    files = 0
    for path in program_files(root):
        files += 1
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for line, what in findings(path, text):
            print('%s:%d: %s' % (os.path.relpath(path, root), line, what))
            count += 1
    print('%d files of the program looked at, %d throwing allocations' % (files, count))
    return 1 if count else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
