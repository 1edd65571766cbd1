// Map files are named in lower case in the map history, while chart CDs and downloads are
// often unpacked with upper-case names: a name is looked up folded first, then as written,
// then under any case in its directory.
#pragma once
#include <string>

// The path of `name` under `dir` as found on disk; the folded path when no file matches.
std::string resolve_folded_name(const std::string &dir, const std::string &name);
