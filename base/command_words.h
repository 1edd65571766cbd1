// The command words of a batch program (zarn-tool, zarn-convert): each word is registered by
// its own file at static-initialisation time, and main() hands argv to run().
#pragma once
#include <cstdio>
#include <vector>

namespace zarn {

// Runs with the arguments after the command word; returns the exit status.
using CommandFn = int (*)(int argc, char **argv);

struct Command {
    const char *name;
    const char *usage;   // one or more lines, each starting with the command word
    CommandFn run;
};

class CommandWords {
public:
    explicit CommandWords(const char *program) : program_(program) {}

    // A word registered twice ends the program before main: which one would run would
    // depend on the link order.
    void add(const Command &cmd);
    const std::vector<Command> &commands() const { return list_; }

    // -h/--help, --version, then the command word; returns the exit status.
    int run(int argc, char **argv) const;

private:
    void usage(FILE *out) const;

    const char *program_;
    std::vector<Command> list_;
};

}  // namespace zarn
