#include "shell/profile_save.h"

#include "profile/profile.h"

#include <cstdio>

void TellProfileWarnings()
{
    for (const Failure &w : PROFILE_TakeWarnings())
        std::fprintf(stderr, "%s\n", w.message.c_str());
}

bool SaveProfile() { return TellProfileSave(PROFILE_Flush()); }

bool TellProfileSave(const Result<void> &saved)
{
    TellProfileWarnings();
    if (!saved)
        std::fprintf(stderr, "%s\n", saved.failure().message.c_str());
    return saved.ok();
}
