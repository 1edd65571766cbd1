// Fallback resource lines that subsystems contribute from their own folder (a style sheet,
// a dialog's colours). They follow the shell's own list, in registration order. Register at
// static initialisation: the list is read once, before the toolkit starts.
#pragma once
#include <vector>

void AddFallbackResource(const char *line);
const std::vector<const char *> &RegisteredFallbackResources();
