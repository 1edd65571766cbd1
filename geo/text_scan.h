// Bounded scanners for numbers typed by the user. They read like scanf's %d and %lf
// (leading white space skipped, longest valid prefix taken) but never overflow: integers
// saturate, and a floating-point text that does not give a finite value does not match.
#pragma once

// Reads an optionally signed decimal integer at *p. On success advances *p past it,
// stores the value and, when negative is given, whether a minus sign was written (so
// "-0" can be told from "0"). On failure *p and the outputs are left alone.
bool ScanInt(const char **p, int *value, bool *negative = nullptr);

// Reads a decimal floating-point number ("12", "-1.5", ".5", "2.", "1e3") at *p.
bool ScanDouble(const char **p, double *value);

// True when the whole text (white space around it aside) is one such number or integer.
bool ParseWholeDouble(const char *text, double *value);
bool ParseWholeInt(const char *text, int *value);
