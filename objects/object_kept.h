// What Discard Changes goes back to. Every change reaches the object file a moment after it is
// made, so the file cannot tell what the user kept: this remembers it, as the objects read at
// start-up or last saved by File, Save or at exit, with what other viewers on the same file
// did since (their work is theirs, not this run's to discard). Core: no X here.
#pragma once
#include <string>
#include <string_view>

#include "objects/object_sync.h"

// The records of text without the merge's drops, and its additions after them.
std::string ApplyObjectMerge(std::string_view text, const ObjectMerge &m);

class KeptObjects {
public:
    // The objects the user keeps now, as object file text.
    void keep(std::string text) { text_ = std::move(text); }
    // A save found that another writer changed the file from base (as this run last held
    // it) to disk: its additions and removals join what is kept.
    void take_in(std::string_view base, std::string_view disk)
    {
        text_ = ApplyObjectMerge(text_, MergeObjectFile(base, disk, text_));
    }
    // The file text Discard Changes restores.
    const std::string &text() const { return text_; }

private:
    std::string text_;
};
