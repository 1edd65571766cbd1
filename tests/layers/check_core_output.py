#!/usr/bin/env python3
"""Fails when core code prints: a core reader or writer hands its failure back (base/result.h)
and the X layer or a program's main shows it.

usage: check_core_output.py SOURCE_DIR LAYER_SOURCES [--plant FILE:TEXT]

The core files are those of the zarn_<folder> libraries in LAYER_SOURCES (written by CMake)
and the headers that go with them. Refused, outside comments and string literals: any use of
the standard streams (stdout, stderr, std::cout, std::cerr, std::clog, descriptors 1 and 2 by
name) and the calls that write to them by themselves (printf, puts, perror, putchar,
std::print). Writing to a FILE* the caller hands over (a PostScript document) is not printing.
--plant appends TEXT to FILE in memory, to show that the check catches it.
"""
import os
import re
import sys

# The front of the batch programs (zarn-tool, zarn-convert): their usage, version and
# unknown-word messages. It is their main(), shared, not a reader or writer.
ALLOWED = {'base/command_words.cpp'}

STREAM = re.compile(r'\b(stdout|stderr|STDOUT_FILENO|STDERR_FILENO|cout|cerr|clog|wcout|wcerr|wclog)\b')
CALL = re.compile(r'(?<![\w.>])(?:std::)?(printf|vprintf|puts|perror|putchar|print|println)\s*\(')
X_HEADER = re.compile(r'^\s*#\s*include\s+<(X11|Xm|Xbae|XmHTML)/', re.M)


def code_of(text):
    """The text with literals and comments blanked, line breaks kept so lines still count."""
    def blank(m):
        return re.sub(r'[^\n]', ' ', m.group(0))
    out, pos = [], 0
    # One pass in file order, so a quote inside a comment or a // inside a string is not
    # taken for the start of the other.
    token = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    for m in token.finditer(text):
        out.append(text[pos:m.start()])
        out.append(blank(m))
        pos = m.end()
    out.append(text[pos:])
    return ''.join(out)


def core_files(top, listing):
    """The core libraries' sources, the headers beside them, and the headers of their folders
    that go with no source and include no X header (as the layer check classes them)."""
    sources, listed, folders = set(), set(), set()
    for line in open(listing):
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 2:
            continue
        names = {os.path.abspath(p) for p in parts[1:] if p}
        listed |= names
        if not parts[0].endswith('_x'):
            sources |= names
            folders |= {os.path.relpath(n, top).split(os.sep)[0] for n in names}
    files = set(sources)
    for folder in folders:
        for root, _, names in os.walk(os.path.join(top, folder)):
            for name in names:
                if not name.endswith(('.h', '.hpp')):
                    continue
                header = os.path.abspath(os.path.join(root, name))
                stem = os.path.splitext(header)[0]
                own = [stem + e for e in ('.cpp', '.cc', '.c') if stem + e in listed]
                if own:
                    if own[0] in sources:
                        files.add(header)
                elif not X_HEADER.search(open(header, errors='replace').read()):
                    files.add(header)
    return sorted(f for f in files if os.path.relpath(f, top) not in ALLOWED)


def main(argv):
    top, listing = argv[1:3]
    plant = None
    if len(argv) > 4 and argv[3] == '--plant':
        f, t = argv[4].split(':', 1)
        plant = (os.path.abspath(os.path.join(top, f)), t)
    bad = 0
    files = core_files(top, listing)
    for path in files:
        text = open(path, encoding='utf-8', errors='replace').read()
        if plant and path == plant[0]:
            text += '\n' + plant[1] + '\n'
        rel = os.path.relpath(path, top)
        for number, line in enumerate(code_of(text).split('\n'), 1):
            m = STREAM.search(line) or CALL.search(line)
            if m:
                print('%s:%d: core code prints (%s): hand the failure back as a Result and let '
                      'the caller show it' % (rel, number, m.group(1)))
                bad += 1
    print('checked %d core files: %d prints' % (len(files), bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
