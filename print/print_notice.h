// The sign that a print happened: a small message naming where the document went.
#pragma once
#include <string>

// "Printed to FILE" or "Printed with COMMAND" (the command's first word), in a modeless box
// that OK closes; a second print reuses the box.
void ShowPrintNotice(bool to_printer, const std::string &where);
