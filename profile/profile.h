// The profile store: one per-user text file of [sections] and name=value lines, held in
// memory, answered with defaults when a value is missing, written back whole on flush.
// Every call names the file path; the store switches files when another path is named.
#pragma once
#include "base/result.h"

#include <cstddef>
#include <vector>

// Copies the value (or the default, which may be null for empty) into buf, at most
// size - 1 characters, always terminated; quotes are dropped and ${NAME} expanded.
// Returns the number of characters placed in buf.
int PROFILE_ReadString(const char *section, const char *key, const char *def, char *buf,
                       std::size_t size, const char *path);
int PROFILE_ReadInt(const char *section, const char *key, int def, const char *path);
bool PROFILE_ReadBool(const char *section, const char *key, const char *def, const char *path);
// Zero, changing nothing, when the text could not be read back as written: a line end in
// any of the three, or a key holding '=' or beginning with '['.
int PROFILE_WriteString(const char *section, const char *key, const char *value, const char *path);
int PROFILE_WriteInt(const char *section, const char *key, int value, const char *path);
// Writes the held file if it changed: as PROFILE_Save.
Result<void> PROFILE_Flush();

// Makes `path` the held file: a no-op when it is already held; otherwise saves the old one
// (if changed), forgets it and reads the new one (a missing file reads as empty). Always 1.
// What went wrong meanwhile is kept for PROFILE_TakeWarnings.
int PROFILE_Open(const char *path);
// Writes the held file if dirty, through a temporary file beside it renamed over it, so
// the old file stays whole when anything fails. Succeeds when written or clean; on failure
// ("Warning: could not save profile file PATH", with errno where a call failed) the store
// stays dirty so the next flush tries again.
Result<void> PROFILE_Save();
// What the store found wrong since the last call, oldest first, for the caller to show:
// "PROFILE_Load: Invalid section header at line N: 'TEXT'" for a header without its ']'
// (the line is kept as an entry), and the failed save of a file given up for another path.
std::vector<Failure> PROFILE_TakeWarnings();

// "off" and "on", indexed by a boolean.
extern const char *const PROFILE_BoolText[2];
