// Reading a memory mapping whose file may be cut while it is read: a read past the file's
// new end raises SIGBUS. Inside mapping_guarded the signal ends the work instead of the
// process; elsewhere it keeps its usual effect.
#pragma once

// Runs work(context). Returns false when it was stopped by a SIGBUS (a mapped file was cut
// underneath). The work must own nothing that needs a destructor (it is left by a jump),
// and must not take locks.
bool mapping_guarded(void (*work)(void *context), void *context);
