// zarn-tool hlp: packs a folder of help pages and their XPM pictures into the viewer's help
// file, and lists what a help file holds (the way the viewer reads it).
#include "tool/tool_command.h"

#include "help/help_file.h"
#include "help/help_pack.h"
#include "base/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int pack(const char *dir, const char *out_path)
{
    std::vector<HelpPackEntry> pages, images;
    std::string bytes, error;
    if (!HelpCollect(dir, pages, images, error) || !HelpPack(pages, images, bytes, error)) {
        std::fprintf(stderr, "zarn-tool hlp: %s\n", error.c_str());
        return 1;
    }
    if (pages.empty()) {
        std::fprintf(stderr, "zarn-tool hlp: %s holds no .html page\n", dir);
        return 1;
    }
    if (!ReplaceFile(out_path, bytes)) {
        std::fprintf(stderr, "zarn-tool hlp: cannot write %s: %s\n", out_path, std::strerror(errno));
        return 1;
    }
    return 0;
}

int list(const char *path)
{
    HelpFile f;
    switch (f.open(path)) {
    case HelpFileStatus::ok:
        break;
    case HelpFileStatus::not_found:
        std::fprintf(stderr, "zarn-tool hlp: %s: %s\n", path, std::strerror(errno));
        return 1;
    case HelpFileStatus::bad_magic:
        std::fprintf(stderr, "zarn-tool hlp: %s: not a help file\n", path);
        return 1;
    case HelpFileStatus::malformed:
        std::fprintf(stderr, "zarn-tool hlp: %s: broken directory\n", path);
        return 1;
    }
    std::printf("%d pages, %d images\n", f.pages(), f.entries() - f.pages());
    for (int i = 0; i < f.entries(); ++i) {
        const std::string_view n = f.name(i);
        std::printf("%3d %-5s %8zu %.*s\n", i, i < f.pages() ? "page" : "image", f.data(i).size(),
                    static_cast<int>(n.size()), n.data());
    }
    return 0;
}

int cmd_hlp(int argc, char **argv)
{
    if (argc == 3 && !std::strcmp(argv[0], "pack"))
        return pack(argv[1], argv[2]);
    if (argc == 2 && !std::strcmp(argv[0], "list"))
        return list(argv[1]);
    std::fprintf(stderr, "usage: zarn-tool hlp pack DIR OUT.hlp | hlp list FILE.hlp\n");
    return 2;
}

}  // namespace

ZARN_TOOL_COMMAND("hlp",
                  "hlp pack DIR OUT.hlp   pack DIR's .html pages (in the order of DIR/chapters) and .xpm images\n"
                  "hlp list FILE.hlp      the pages and images of a help file, in file order",
                  cmd_hlp);
