// Where the installed data lies: the default map directory, the vector map and the help file.
#pragma once
#include <string>
#include <vector>

// Names another data directory in place of the built one: a relocated installation, a test.
inline constexpr const char *kDataDirVariable = "ZARN_DATADIR";

// The rule, with the environment and the file system given:
// - `env` (the variable's value; null or empty when unset) wins outright;
// - else an earlier installation at `legacy` that holds a map database keeps being used, so
//   the maps a user added there stay in the map library;
// - else the `built` directory of the prefix the programs were made for.
std::string ChooseDataDir(const char *env, const std::string &built, const std::string &legacy,
                          bool legacy_has_map_db);

// Where the help file is looked for after $HOME, in order: only `env` when it is set (the help
// file belongs to the program, so an earlier installation's comes after the built one).
std::vector<std::string> ChooseHelpDirs(const char *env, const std::string &built,
                                        const std::string &legacy);

// The same for this process: the environment and the directories this build names.
std::string DataDir();
std::vector<std::string> HelpFileDirs();
