#include "shell/fallback_registry.h"

namespace {
std::vector<const char *> &lines()
{
    static std::vector<const char *> l;
    return l;
}
}  // namespace

void AddFallbackResource(const char *line)
{
    if (line) lines().push_back(line);
}

const std::vector<const char *> &RegisteredFallbackResources() { return lines(); }
