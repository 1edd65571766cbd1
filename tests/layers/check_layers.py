#!/usr/bin/env python3
"""Fails on any include that runs against the layers (tests/layers/layer_rules.txt).

usage: check_layers.py SOURCE_DIR LAYER_SOURCES RULES [--plant FILE:HEADER]

Every top-level folder holding sources is checked, and a folder the rules do not name fails.
A folder is two layers: its core (no X) and its X half. LAYER_SOURCES lists each library with
its sources (written by CMake): zarn_<folder> holds a folder's core, zarn_<folder>_x its X
half; a header goes with its .cpp, else with the X half when it includes X headers itself.
--plant adds one include to one file before the check, to show that the check catches it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+/[^"]+)"', re.M)
X_HEADER = re.compile(r'^\s*#\s*include\s+<(X11|Xm|Xbae|XmHTML)/', re.M)
SOURCE = ('.cpp', '.h', '.cc', '.hpp')
ANY = '*'
UNLAYERED = 'unlayered'


class RulesError(Exception):
    pass


def read_rules(path):
    """Returns (uses, unlayered): uses maps each layer to the layers it may include directly
    (ANY for all); unlayered is the set of folders not checked. A line may name only layers of
    earlier lines, so the rules cannot hold a cycle."""
    uses = {}
    unlayered = set()
    for number, line in enumerate(open(path), 1):
        words = line.split('#', 1)[0].split()
        if not words:
            continue
        layer, named = words[0], words[1:]
        where = '%s:%d: ' % (os.path.basename(path), number)
        if layer in uses or layer in unlayered:
            raise RulesError(where + '%s has a line already' % layer)
        if named == [UNLAYERED]:
            unlayered.add(layer)
            continue
        if named == [ANY]:
            uses[layer] = ANY
            continue
        for name in named:
            if name not in uses:
                raise RulesError(where + '%s names %s, which no earlier line defines (a layer '
                                 'uses only what lies below it)' % (layer, name))
            if uses[name] == ANY:
                raise RulesError(where + '%s names %s, which is a top and uses everything'
                                 % (layer, name))
        if layer + '.x' in uses:
            raise RulesError(where + 'the line of %s comes before that of %s.x' % (layer, layer))
        uses[layer] = set(named)
        own_core = layer[:-2] if layer.endswith('.x') else None
        if own_core in uses:
            uses[layer].add(own_core)   # an X half always uses its own core
    return uses, unlayered


def reach(uses):
    """Every layer each layer may include: what it names and what those may include."""
    done = {}

    def of(layer):
        if layer not in done:
            below = set()
            for name in uses[layer]:
                below.add(name)
                below |= of(name)
            done[layer] = below
        return done[layer]

    return {layer: (ANY if named == ANY else of(layer)) for layer, named in uses.items()}


def main(argv):
    top, listing, rules_path = argv[1:4]
    plant = None
    if len(argv) > 5 and argv[4] == '--plant':
        f, h = argv[5].split(':', 1)
        plant = (os.path.abspath(os.path.join(top, f)), h)
    try:
        uses, unlayered = read_rules(rules_path)
    except RulesError as e:
        print(e)
        return 1
    allowed = reach(uses)

    half = {}  # absolute path -> 'core' or 'x'
    for line in open(listing):
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 2:
            continue
        kind = 'x' if parts[0].endswith('_x') else 'core'
        for src in parts[1:]:
            if src:
                half[os.path.abspath(src)] = kind

    texts = {}

    def text_of(path):
        path = os.path.abspath(path)
        if path not in texts:
            text = open(path, encoding='utf-8', errors='replace').read()
            if plant and path == plant[0]:
                text += '\n#include "%s"\n' % plant[1]
            texts[path] = text
        return texts[path]

    def layer_of(path):
        path = os.path.abspath(path)
        folder = os.path.relpath(path, top).split(os.sep)[0]
        kind = half.get(path)
        if kind is None:
            stem = os.path.splitext(path)[0]
            kind = next((half[stem + e] for e in ('.cpp', '.cc', '.c') if stem + e in half), None)
        if kind is None:
            kind = 'x' if X_HEADER.search(text_of(path)) else 'core'
        return folder if kind == 'core' else folder + '.x'

    def folders():
        for name in sorted(os.listdir(top)):
            d = os.path.join(top, name)
            if name.startswith('.') or not os.path.isdir(d):
                continue
            if os.path.exists(os.path.join(d, 'CMakeCache.txt')):
                continue   # a build tree inside the checkout
            files = []
            for root, dirs, names in os.walk(d):
                dirs[:] = [x for x in dirs if not os.path.exists(os.path.join(root, x, 'CMakeCache.txt'))]
                files += [os.path.join(root, n) for n in sorted(names) if n.endswith(SOURCE)]
            if files:
                yield name, files

    bad = 0
    count = 0
    unnamed = set()

    def fail(text):
        nonlocal bad
        print(text)
        bad += 1

    for folder, files in folders():
        if folder in unlayered:
            continue
        for path in files:
            count += 1
            rel = os.path.relpath(path, top)
            mine = layer_of(path)
            if mine not in uses:
                if mine in unnamed:
                    continue
                unnamed.add(mine)
                fail('%s: the layer rules have no line for %s (add one to %s)'
                     % (rel, mine, os.path.relpath(rules_path, top)))
                continue
            for inc in INCLUDE.findall(text_of(path)):
                target = os.path.join(top, inc)
                if not os.path.exists(target):
                    continue
                theirs = layer_of(target)
                if theirs == mine:
                    continue
                if theirs.endswith('.x') and not mine.endswith('.x'):
                    fail('%s includes "%s": core code includes an X half' % (rel, inc))
                elif allowed[mine] != ANY and theirs not in allowed[mine]:
                    fail('%s includes "%s": %s may not use %s' % (rel, inc, mine, theirs))
    print('checked %d files: %d refused' % (count, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
