#!/usr/bin/env python3
"""Fails on any include that runs against the layers: a core file including an X half, base/
including anything but base/, or an X half including a folder its rules do not name.

usage: check_layers.py SOURCE_DIR LAYER_SOURCES RULES [--plant FILE:HEADER]
LAYER_SOURCES lists each library with its sources (written by CMake): zarn_<folder> holds a
folder's core, zarn_<folder>_x its X half. --plant adds one include to one file before the
check, to show that the check catches it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+/[^"]+)"', re.M)
X_HEADER = re.compile(r'^\s*#\s*include\s+<(X11|Xm|Xbae|XmHTML)/', re.M)
PROGRAMS = {'tool', 'convert', 'gpsserver'}


def read_rules(path):
    rules = {}
    for line in open(path):
        line = line.split('#', 1)[0].split()
        if line:
            rules[line[0]] = set(line[1:])
    return rules


def main(argv):
    top, listing, rules_path = argv[1:4]
    plant = None
    if len(argv) > 5 and argv[4] == '--plant':
        f, h = argv[5].split(':', 1)
        plant = (os.path.join(top, f), h)
    rules = read_rules(rules_path)

    half = {}  # absolute path -> 'core' or 'x'
    for line in open(listing):
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 2:
            continue
        kind = 'x' if parts[0].endswith('_x') else 'core'
        for src in parts[1:]:
            if src:
                half[os.path.abspath(src)] = kind

    def text_of(path):
        text = open(path, encoding='utf-8', errors='replace').read()
        if plant and os.path.abspath(path) == os.path.abspath(plant[0]):
            text += '\n#include "%s"\n' % plant[1]
        return text

    def half_of(path):
        path = os.path.abspath(path)
        if os.path.relpath(path, top).split(os.sep)[0] == 'app':
            return 'x'  # the top: nothing below may call up into it
        if path in half:
            return half[path]
        stem = os.path.splitext(path)[0]
        for ext in ('.cpp', '.cc', '.c'):
            if stem + ext in half:
                return half[stem + ext]
        return 'x' if X_HEADER.search(text_of(path)) else 'core'

    checked = set(rules) | {'base', 'profile'} | PROGRAMS
    bad = 0
    files = 0
    for folder in sorted(checked):
        d = os.path.join(top, folder)
        if not os.path.isdir(d):
            continue
        for root, _, names in os.walk(d):
            for name in sorted(names):
                if not name.endswith(('.cpp', '.h', '.cc', '.hpp')):
                    continue
                path = os.path.join(root, name)
                files += 1
                mine = half_of(path)
                for inc in INCLUDE.findall(text_of(path)):
                    target = os.path.join(top, inc)
                    to = inc.split('/', 1)[0]
                    if not os.path.exists(target) or to == folder:
                        continue
                    theirs = half_of(target)
                    why = None
                    if folder == 'base':
                        why = 'base/ uses nothing above it'
                    elif theirs == 'x' and (mine == 'core' or folder in PROGRAMS):
                        why = 'core code includes an X half'
                    elif theirs == 'x':
                        allowed = rules.get(folder, set())
                        if '*' not in allowed and to not in allowed:
                            why = '%s/ may not use the X half of %s/' % (folder, to)
                    if why:
                        print('%s includes "%s": %s' % (os.path.relpath(path, top), inc, why))
                        bad += 1
    print('checked %d files, %d includes against the layers' % (files, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
