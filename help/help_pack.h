// Writing a help file: pages first (their order is the chapter order), then images.
#pragma once
#include <string>
#include <vector>

struct HelpPackEntry {
    std::string name;   // at most 127 bytes
    std::string data;
};

// The whole file's bytes; false with a message in `error` when a name is empty or too
// long, or the file would pass the 4 GiB the 32-bit offsets can address.
bool HelpPack(const std::vector<HelpPackEntry> &pages, const std::vector<HelpPackEntry> &images,
              std::string &out, std::string &error);

// Gathers the entries of a page folder: "*.html" files are pages and "*.xpm" files images,
// each by its file name. The file "chapters" (one page name a line), when present, fixes
// the page order and must name every page; without it "index.html" comes first and the
// rest follow by name. Images are sorted by name. False with a message on error.
bool HelpCollect(const std::string &dir, std::vector<HelpPackEntry> &pages,
                 std::vector<HelpPackEntry> &images, std::string &error);
