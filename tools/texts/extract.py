#!/usr/bin/env python3
"""Collects the numbered application texts quoted in the design documents and generates the text tables.

Usage:
  extract.py DOC [DOC ...] [--own FILE] [--resolve FILE] [--check FILE] [--out-dir DIR] [--tsv FILE]
             [--mentions]

The tables of the program are generated from the repository root with
  python3 tools/texts/extract.py DOC1 DOC2 --own tools/texts/texts_own.tsv \
      --resolve tools/texts/resolve.tsv --out-dir foundation/texts

Every input file is read as UTF-8 markdown. A numbered application text is recognised in these forms:
  text 66 "Coasting begin"            (also "application text", "texts", and lists that go on with
  texts 628 "Non-empty", 629 "..."     ", 629 "..."", " and 248 "..."", " otherwise 677 "..."")
  text 633 ("Measurement no %i.")
  (text 2, "TessraComm")
  "Phase" (text 670)                   (also "application text", with more after a semicolon)
  "Manufacturer", text 311
  (ZoomNone, 176 "Natural scale (1:1)")   a command with its picture name and hint; hint 212 "..."
  "Phase" (670)                        a bare number in brackets; below 26 these are button bits, codes and
                                       toolkit words in the documents, so only 26 and above count
  | 74 "Adds database." |              a whole table cell, unless the column holds toolkit words
  10 "1:1", ..., 60 "1:32" (texts 461 to 466)   the quoted texts before the range, in order
  text 481 (empty), text 256 is empty, the empty unit text 481, unit text 481, which is empty

The toolkit words are read from the table of the 49 word rows {id, English, Polish}.

The extraction is reported on standard error: every id quoted with different texts (a conflict), the ids
of the range that are neither quoted nor given by the --own file, and the differences to a --check file
(id TAB text lines). A conflict must be settled by a line of the --resolve file (id TAB text TAB reason);
the chosen text has to be one of the quoted ones. Texts of the --own file (id TAB text) fill the ids that
are not quoted; an own text for a quoted id is an error. An own text with a third field starting with
"fixed" is one whose words the documents bind without quoting its number (a caption of a row whose
texts are named as a range, an entry of a list in table order); it goes into the test table too.

Written into --out-dir: texts_app.inc (the 693 texts, one initialiser line each), texts_ui.inc (the 49 word
rows) and texts_quoted.inc (the quoted texts as {id, text} rows for the tests). --tsv writes the
extraction (id TAB text, escaped as in the documents). The exit status is 1 on an unresolved conflict, a
missing text or a text that code page 1250 cannot hold.
"""

import argparse
import re
import sys

TEXT_COUNT = 693
UI_WORD_COUNT = 49
BARE_NUMBER_MIN = 26

QS = r'"((?:[^"\\]|\\.)*)"'

# text N "X"  /  application texts N "X"
RE_TEXT_QUOTE = re.compile(r'\b(?:application )?texts? (\d+)\s+' + QS)
# continuation of a list: , N "X"  /  and N "X"  /  otherwise N "X"  (after an optional bracket)
RE_CONTINUE = re.compile(r'(?:\s*\((?:[^()]|\([^()]*\))*\))?\s*[,;]?\s*(?:and |or |otherwise )?'
                         r'(?:(?:application )?text )?(\d+)\s+' + QS)
# text N ("X")
RE_TEXT_BRACKET_QUOTE = re.compile(r'\b(?:application )?texts? (\d+) \(' + QS + r'\)')
# (text N, "X")
RE_BRACKET_TEXT_COMMA = re.compile(r'\((?:application )?text (\d+), ' + QS + r'\)')
# (Name, N "X"  — a command with its picture name and hint;  hint N "X"
RE_NAME_NUMBER_QUOTE = re.compile(r'\([A-Z]\w*, (\d+) ' + QS)
RE_HINT = re.compile(r'\bhint (\d+) ' + QS)
# "X" (text N) / "X" (application text N; ...)
RE_QUOTE_BRACKET_TEXT = re.compile(QS + r',? \((?:application )?text (\d+)[;),]')
# "X", text N   (not followed by a quoted text of its own)
RE_QUOTE_COMMA_TEXT = re.compile(QS + r', (?:application )?text (\d+)\b(?!\s*")')
# "X" (N)
RE_QUOTE_BARE = re.compile(QS + r' \((\d+)\)')
# (texts A to B)
RE_RANGE = re.compile(r'\(texts (\d+) to (\d+)\)')
# empty texts
RE_EMPTY = [
    re.compile(r'\btexts? (\d+) \(empty\)'),
    re.compile(r'\btexts? (\d+) is empty'),
    re.compile(r'\btexts? (\d+), which is empty'),
    re.compile(r'\bempty (?:unit )?text (\d+)'),
]
RE_CELL = re.compile(r'^(\d+) ' + QS + r'$')
RE_ANY_QUOTE = re.compile(QS)
RE_MENTION = re.compile(r'\b(?:application )?texts? (\d+)\b')
RE_SECTION = re.compile(r'^# [A-Z][a-z]+ (\d+\.\d+):')


def decode(escaped):
    """The bytes of a quoted text: \\n, \\t, \\r, \\", \\\\ and \\xNN are escapes, other backslashes stay."""
    out = []
    i = 0
    while i < len(escaped):
        c = escaped[i]
        if c == '\\' and i + 1 < len(escaped):
            n = escaped[i + 1]
            simple = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\'}
            if n in simple:
                out.append(simple[n])
                i += 2
                continue
            if n == 'x' and re.match(r'[0-9A-Fa-f]{2}', escaped[i + 2:i + 4]):
                out.append(chr(int(escaped[i + 2:i + 4], 16)))
                i += 4
                continue
        out.append(c)
        i += 1
    return ''.join(out)


def encode_doc(text):
    """A text written back in the documents' escaped form (for the tsv and the reports)."""
    return (text.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t').replace('\r', '\\r')
            .replace('"', '\\"'))


def c_literal(text):
    """A C string literal of the text in code page 1250; raises UnicodeEncodeError when it cannot."""
    data = text.encode('cp1250')
    parts = []
    cur = ''
    prev_hex = False
    for b in data:
        ch = chr(b)
        if b == 0x0A:
            piece, is_hex = '\\n', False
        elif b == 0x09:
            piece, is_hex = '\\t', False
        elif b == 0x0D:
            piece, is_hex = '\\r', False
        elif ch == '"':
            piece, is_hex = '\\"', False
        elif ch == '\\':
            piece, is_hex = '\\\\', False
        elif ch == '?':
            piece, is_hex = '?', False  # no trigraphs in C++17
        elif 0x20 <= b < 0x7F:
            piece, is_hex = ch, False
        else:
            piece, is_hex = '\\x%02X' % b, True
        if prev_hex and not is_hex and re.match(r'[0-9A-Fa-f]', piece):
            parts.append(cur)
            cur = ''
        cur += piece
        prev_hex = is_hex
    parts.append(cur)
    return ' '.join('"%s"' % p for p in parts)


class Finding:
    def __init__(self, tid, text, fname, line, part, form):
        self.id = tid
        self.text = text
        self.file = fname
        self.line = line
        self.part = part
        self.form = form

    def where(self):
        return '%s:%d (section %s, %s)' % (self.file, self.line, self.part, self.form)


def table_of(lines, index):
    """(header cells, intro text) of the markdown table holding line index."""
    start = index
    while start > 0 and lines[start - 1].lstrip().startswith('|'):
        start -= 1
    header = [c.strip() for c in lines[start].strip().strip('|').split('|')]
    intro = ''
    j = start - 1
    while j >= 0 and lines[j].strip() == '':
        j -= 1
    if j >= 0:
        intro = lines[j]
    return header, intro


def cells_of(line):
    raw = line.strip()
    if raw.startswith('|'):
        raw = raw[1:]
    if raw.endswith('|'):
        raw = raw[:-1]
    return [c.strip() for c in raw.split('|')]


def extract(fname, findings, words, mentions):
    with open(fname, encoding='utf-8') as f:
        lines = f.read().split('\n')
    short = fname.rsplit('/', 1)[-1]
    part = '-'
    in_word_table = False
    for i, line in enumerate(lines):
        m = RE_SECTION.match(line)
        if m:
            part = m.group(1)
        lineno = i + 1
        covered = set()  # (id, start) of matches taken, to list the mentions that are not

        def add(tid, text, form, pos):
            tid = int(tid)
            if 0 <= tid < TEXT_COUNT + 1:
                findings.append(Finding(tid, text, short, lineno, part, form))
            covered.add(pos)

        # toolkit word table: | id | "English" | "Polish" |
        if line.startswith('| id | English | Polish |'):
            in_word_table = True
            continue
        if in_word_table:
            if not line.startswith('|'):
                in_word_table = False
            else:
                c = cells_of(line)
                if len(c) == 3 and c[0].isdigit():
                    e = RE_ANY_QUOTE.fullmatch(c[1])
                    p = RE_ANY_QUOTE.fullmatch(c[2])
                    if e and p:
                        words[int(c[0])] = (decode(e.group(1)), decode(p.group(1)))
                continue

        for m in RE_TEXT_QUOTE.finditer(line):
            add(m.group(1), decode(m.group(2)), 'text N "..."', m.start(1))
            pos = m.end()
            while True:
                c = RE_CONTINUE.match(line, pos)
                if not c:
                    break
                add(c.group(1), decode(c.group(2)), 'list', c.start(1))
                pos = c.end()
        for m in RE_TEXT_BRACKET_QUOTE.finditer(line):
            add(m.group(1), decode(m.group(2)), 'text N ("...")', m.start(1))
        for m in RE_NAME_NUMBER_QUOTE.finditer(line):
            add(m.group(1), decode(m.group(2)), '(Name, N "...")', m.start(1))
        for m in RE_HINT.finditer(line):
            add(m.group(1), decode(m.group(2)), 'hint N "..."', m.start(1))
        for m in RE_BRACKET_TEXT_COMMA.finditer(line):
            add(m.group(1), decode(m.group(2)), '(text N, "...")', m.start(1))
        for m in RE_QUOTE_BRACKET_TEXT.finditer(line):
            text = decode(m.group(1))
            if not re.search(r'\w', text):
                covered.add(m.start(2))  # a punctuation mark written after the caption it belongs to
                continue
            add(m.group(2), text, '"..." (text N)', m.start(2))
        for m in RE_QUOTE_COMMA_TEXT.finditer(line):
            add(m.group(2), decode(m.group(1)), '"...", text N', m.start(2))
        for m in RE_QUOTE_BARE.finditer(line):
            if int(m.group(2)) >= BARE_NUMBER_MIN:
                add(m.group(2), decode(m.group(1)), '"..." (N)', m.start(2))
        for m in RE_RANGE.finditer(line):
            first, last = int(m.group(1)), int(m.group(2))
            begin = line.rfind('|', 0, m.start())
            quotes = RE_ANY_QUOTE.findall(line[begin + 1:m.start()])
            n = last - first + 1
            if len(quotes) >= n:
                for k, q in enumerate(quotes[-n:]):
                    add(first + k, decode(q), 'range', m.start(1))
        for r in RE_EMPTY:
            for m in r.finditer(line):
                add(m.group(1), '', 'empty', m.start(1))
        if line.lstrip().startswith('|') and not re.match(r'^\|[-| ]+\|$', line.strip()):
            header, intro = table_of(lines, i)
            for col, cell in enumerate(cells_of(line)):
                c = RE_CELL.match(cell)
                if not c:
                    continue
                head = header[col] if col < len(header) else ''
                if 'word' in head.lower():
                    continue  # toolkit words
                add(c.group(1), decode(c.group(2)), '| N "..." |', -1)
        for m in RE_MENTION.finditer(line):
            if int(m.group(1)) < TEXT_COUNT and m.start(1) not in covered:
                mentions.append((short, lineno, part, int(m.group(1)), line[max(0, m.start() - 40):m.end() + 40]))


def read_tsv(fname, columns):
    rows = []
    with open(fname, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            cells = line.split('\t')
            if len(cells) < columns:
                sys.exit('%s:%d: expected %d TAB-separated fields' % (fname, n, columns))
            rows.append((int(cells[0]), decode(cells[1]), cells[2:] if len(cells) > 2 else []))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('docs', nargs='+')
    ap.add_argument('--own', help='id TAB text: the texts that are not quoted')
    ap.add_argument('--resolve', help='id TAB text TAB reason: the settled conflicts')
    ap.add_argument('--check', help='id TAB text: another extraction to compare with')
    ap.add_argument('--out-dir', help='where the .inc files go')
    ap.add_argument('--tsv', help='write the extraction here')
    ap.add_argument('--mentions', action='store_true', help='list text numbers mentioned without a text')
    args = ap.parse_args()

    findings, words, mentions = [], {}, []
    for d in args.docs:
        extract(d, findings, words, mentions)

    failed = False
    by_id = {}
    for f in findings:
        by_id.setdefault(f.id, []).append(f)

    if TEXT_COUNT in by_id:
        for f in by_id.pop(TEXT_COUNT):
            print('note: text %d quoted at %s: beyond the table' % (TEXT_COUNT, f.where()), file=sys.stderr)

    resolutions = {}
    if args.resolve:
        for tid, text, rest in read_tsv(args.resolve, 3):
            resolutions[tid] = (text, rest[0])

    quoted = {}
    conflicts = 0
    for tid in sorted(by_id):
        texts = []
        for f in by_id[tid]:
            if f.text not in texts:
                texts.append(f.text)
        if len(texts) == 1:
            quoted[tid] = texts[0]
            if tid in resolutions:
                print('note: resolution for text %d without a conflict' % tid, file=sys.stderr)
            continue
        conflicts += 1
        print('conflict: text %d:' % tid, file=sys.stderr)
        for t in texts:
            for f in by_id[tid]:
                if f.text == t:
                    print('    "%s"  %s' % (encode_doc(t), f.where()), file=sys.stderr)
        if tid in resolutions and resolutions[tid][0] in texts:
            quoted[tid] = resolutions[tid][0]
            print('  settled: "%s" (%s)' % (encode_doc(quoted[tid]), resolutions[tid][1]), file=sys.stderr)
        else:
            print('  NOT SETTLED', file=sys.stderr)
            failed = True
    print('%d texts quoted (%d quotations), %d conflicts' % (len(quoted), len(findings), conflicts),
          file=sys.stderr)

    if args.check:
        other = {tid: text for tid, text, _ in read_tsv(args.check, 2)}
        for tid in sorted(set(other) | set(quoted)):
            if tid not in quoted:
                print('check: %d "%s" only in the check file' % (tid, encode_doc(other[tid])), file=sys.stderr)
            elif tid not in other:
                print('check: %d "%s" only in this extraction' % (tid, encode_doc(quoted[tid])), file=sys.stderr)
            elif other[tid] != quoted[tid]:
                print('check: %d differs: "%s" here, "%s" there' %
                      (tid, encode_doc(quoted[tid]), encode_doc(other[tid])), file=sys.stderr)

    if args.mentions:
        for short, lineno, part, tid, ctx in mentions:
            tag = 'quoted' if tid in quoted else 'NOT QUOTED'
            print('mention: %s:%d (section %s) text %d [%s]: ...%s...' % (short, lineno, part, tid, tag, ctx),
                  file=sys.stderr)

    table = dict(quoted)
    fixed = dict(quoted)  # the texts whose words the documents bind, for the test table
    if args.own:
        for tid, text, _ in read_tsv(args.own, 2):
            if not 0 <= tid < TEXT_COUNT:
                print('error: own text %d outside 0..%d' % (tid, TEXT_COUNT - 1), file=sys.stderr)
                failed = True
            elif tid in quoted:
                print('error: own text %d "%s" for a quoted id ("%s")' %
                      (tid, encode_doc(text), encode_doc(quoted[tid])), file=sys.stderr)
                failed = True
            elif tid in table:
                print('error: own text %d given twice' % tid, file=sys.stderr)
                failed = True
            else:
                table[tid] = text
                if rest and rest[0].startswith('fixed'):
                    fixed[tid] = text
    missing = [t for t in range(TEXT_COUNT) if t not in table]
    if missing:
        print('missing: %d texts: %s' % (len(missing), ' '.join(map(str, missing))), file=sys.stderr)
        if args.out_dir:
            failed = True
    if len(words) != UI_WORD_COUNT or sorted(words) != list(range(UI_WORD_COUNT)):
        print('error: %d toolkit word rows found, %d expected' % (len(words), UI_WORD_COUNT), file=sys.stderr)
        failed = True

    if args.tsv:
        with open(args.tsv, 'w', encoding='utf-8') as f:
            for tid in sorted(quoted):
                f.write('%d\t%s\n' % (tid, encode_doc(quoted[tid])))

    if args.out_dir and not failed:
        head = '// Generated by tools/texts/extract.py; edit the sources there, not this file.\n'
        try:
            with open(args.out_dir + '/texts_app.inc', 'w', encoding='ascii', newline='\n') as f:
                f.write(head + '// Application texts 0..%d, code page 1250.\n' % (TEXT_COUNT - 1))
                for tid in range(TEXT_COUNT):
                    f.write('/* %3d */ %s,\n' % (tid, c_literal(table[tid])))
            with open(args.out_dir + '/texts_ui.inc', 'w', encoding='ascii', newline='\n') as f:
                f.write(head + '// Toolkit words {English, Polish}, code page 1250.\n')
                for wid in range(UI_WORD_COUNT):
                    f.write('/* %2d */ {%s, %s},\n' % (wid, c_literal(words[wid][0]), c_literal(words[wid][1])))
            with open(args.out_dir + '/texts_quoted.inc', 'w', encoding='ascii', newline='\n') as f:
                f.write(head + '// The application texts whose words are fixed: {id, text}.\n')
                for tid in sorted(fixed):
                    f.write('{%d, %s},\n' % (tid, c_literal(fixed[tid])))
        except UnicodeEncodeError as e:
            print('error: a text code page 1250 cannot hold: %s' % e, file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
