// The shared message dialogs. Both are full-application modal; the ones that wait run a
// nested event loop, so timers and GPS input keep going while the user reads.
#pragma once

// Shows the error dialog with `text`, and the system's text for `err` on a second line when
// err is not 0. Returns at once.
void error(const char *text, int err);

// For states that cannot happen in correct operation: the text and "Please report this error!".
void internal_error(const char *text);

// As error(), then waits for OK and ends the program with status 1.
[[noreturn]] void fatal_error(const char *text, int err);

// As error(), for a failure inside a GPS connection attempt. The caller then abandons the
// attempt by returning its failure code straight back to the start of the attempt.
void error_abort(const char *text, int err);

// Waits until the error dialog has been acknowledged (returns at once if it was).
void wait_error_ack();

// Shows the question dialog and waits for an answer: true for OK, false for Cancel.
bool ask_question(const char *text);
