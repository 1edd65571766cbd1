// A window of read-only text with a Close button: the pick report and the cell information.
#pragma once

// Shows `text` under `title` in the dialog of that name (made at its first use, kept).
void ShowChartText(const char *name, const char *title, const char *text);
