// The viewer's command line help, answered before the toolkit opens a display.
#pragma once

// When the arguments ask for help ("--help", "-help" or "-h") or the version ("--version"),
// prints it to standard output and returns true; the caller then ends with status 0.
bool PrintUsageIfAsked(int argc, char **argv);
