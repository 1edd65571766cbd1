// Help pages asked for by the shell and the dialogs. The help window registers itself as the
// viewer; until one is there, asking for a page rings the bell.
#pragma once

void show_help(const char *page);
void SetHelpViewer(void (*show)(const char *page));
