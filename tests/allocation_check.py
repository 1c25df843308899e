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

The growth of standard containers (std::vector, std::string, maps and sets) throws std::bad_alloc too.
Such an exception never leaves the program: every way in from outside is a boundary that catches it
(foundation/os/allocnet.h). The check holds that rule at the ways in, which the text shows:
  - every function defined with a calling convention of the system (CALLBACK, WINAPI, APIENTRY: the
    window procedures, hooks and enumeration callbacks) and every main holds a catch of std::bad_alloc
    in its body, or is named in ALLOWED with the reason why nothing of the program can throw in it;
  - the message loop's run of the idle job (CApplication::IdleJobRun) holds such a catch;
  - every listed boundary in BOUNDARIES is still there and still catches.
Below the boundaries, the operations that read outside input or work on whole files catch for
themselves, so that they fail with their own code (the database open with its check, repair and
conversion, the file layer's names and line sort, the bearing catalogue's steps); what is left grows
its containers under the net.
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


# The boundaries: (file, function) whose body must catch std::bad_alloc.
BOUNDARIES = [
    ('toolkit/window/window_win.cpp', 'WindowProc'),
    ('toolkit/controls/controls_win.cpp', 'ComboEditProc'),
    ('foundation/os/application.cpp', 'CApplication::IdleJobRun'),
    ('domain/cli/dbtool.cpp', 'DbToolRun'),
    ('screens/shell/mainwindow.cpp', 'CUIComm::Create'),
]

# Functions of a system calling convention that need no catch, with the reason.
ALLOWED = {
    # The entry point only hands over to ApplicationStart, whose loop runs every handler through the
    # window procedure and the idle job's run.
    ('foundation/os/entry/winmain.cpp', 'WinMain'),
    # The monitor enumeration stores into a table made beforehand (no container grows).
    ('foundation/os/monitor_win.cpp', 'MonitorCountCallback'),
    ('foundation/os/monitor_win.cpp', 'MonitorRecordCallback'),
    # The control scans and the file dialog's hooks set styles and colours of system controls only.
    ('toolkit/controls/controls_win.cpp', 'WindowScanCallback'),
    ('toolkit/controls/filedialog_win.cpp', 'SystemOpen'),
    ('toolkit/controls/filedialog_win.cpp', 'SystemSave'),
    ('toolkit/controls/filedialog_win.cpp', 'ClassSearchStep'),
    ('toolkit/controls/filedialog_win.cpp', 'FileDialogSubclassProc'),
    ('toolkit/controls/filedialog_win.cpp', 'FileDialogHook'),
    # tessra-db's main calls DbToolRun, which catches.
    ('domain/cli/tessradb.cpp', 'main'),
}

ENTRY = re.compile(r'\b(?:CALLBACK|WINAPI|APIENTRY)\s+([A-Za-z_][\w:]*)\s*\(|^\s*int\s+(main|WinMain)\s*\(', re.M)
CATCH = re.compile(r'catch\s*\(\s*(?:const\s+)?std::bad_alloc\s*&')


def body_of(code, start):
    """The body of the function whose header begins at start (from its opening brace to the matching
    one), or None for a declaration."""
    i = start
    depth = 0
    while i < len(code):
        c = code[i]
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
        elif c == ';' and depth == 0:
            return None
        elif c == '{' and depth == 0:
            break
        i += 1
    if i >= len(code):
        return None
    level = 0
    for j in range(i, len(code)):
        if code[j] == '{':
            level += 1
        elif code[j] == '}':
            level -= 1
            if level == 0:
                return code[i:j + 1]
    return code[i:]


def function_body(code, name):
    """The body of the first definition of the function of that name, or None."""
    for m in re.finditer(r'(?<![\w:])' + re.escape(name) + r'\s*\(', code):
        body = body_of(code, m.start())
        if body is not None:
            return body
    return None


def boundary_findings(root, relative, code):
    found = []
    for m in ENTRY.finditer(code):
        name = m.group(1) or m.group(2)
        body = body_of(code, m.start())
        if body is None or (relative, name) in ALLOWED:
            continue
        if not CATCH.search(body):
            found.append((code.count('\n', 0, m.start()) + 1,
                          '%s is a way in from outside: catch std::bad_alloc in it (allocnet.h) or name it '
                          'in ALLOWED with the reason' % name))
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
        relative = os.path.relpath(path, root).replace(os.sep, '/')
        code = INCLUDE.sub('', strip(text))
        for line, what in findings(path, text) + boundary_findings(root, relative, code):
            print('%s:%d: %s' % (relative, line, what))
            count += 1
    for relative, name in BOUNDARIES:
        path = os.path.join(root, relative)
        body = None
        if os.path.exists(path):
            with open(path, encoding='utf-8', errors='replace') as f:
                body = function_body(INCLUDE.sub('', strip(f.read())), name)
        if body is None or not CATCH.search(body):
            print('%s: the boundary %s no longer catches std::bad_alloc' % (relative, name))
            count += 1
    print('%d files of the program looked at, %d findings' % (files, count))
    return 1 if count else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
