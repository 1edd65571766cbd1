// zarn-tool gpx: what a GPX file holds, and routes, track logs and objects in and out of GPX.
#include "tool/tool_command.h"

#include "gpx/gpx_export.h"
#include "gpx/gpx_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "gpx info FILE.gpx\n"
    "gpx import FILE.gpx [--routes DIR] [--tracks FILE.zlog] [--objects FILE]\n"
    "gpx export OUT.gpx [--route FILE.zrou]... [--tracks FILE.zlog] [--objects FILE]";

int usage()
{
    std::fprintf(stderr, "usage:\n%s\n", kUsage);
    return 2;
}

int info(int argc, char **argv)
{
    if (argc != 1) return usage();
    GpxCountingSink sink;
    const GpxResult r = ReadGpxFile(argv[0], sink);
    if (!r.ok) {
        std::fprintf(stderr, "zarn-tool gpx: %s\n", r.message.c_str());
        return 1;
    }
    std::fputs(GpxCountsText(sink.counts).c_str(), stdout);
    return 0;
}

// The value after an option, or null (with a message) when there is none.
const char *value(int argc, char **argv, int &i)
{
    if (i + 1 >= argc) {
        std::fprintf(stderr, "zarn-tool gpx: %s needs a value\n", argv[i]);
        return nullptr;
    }
    return argv[++i];
}

int import(int argc, char **argv)
{
    if (argc < 1) return usage();
    GpxImportFiles files;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        std::string *target = opt == "--routes" ? &files.routes_dir
                              : opt == "--tracks" ? &files.tracks_path
                              : opt == "--objects" ? &files.objects_path : nullptr;
        if (!target) return usage();
        const char *v = value(argc, argv, i);
        if (!v) return 2;
        *target = v;
    }
    GpxCounts counts;
    std::vector<std::string> written;
    const GpxResult r = ImportGpxFiles(argv[0], files, std::time(nullptr), counts, written);
    if (!r.ok) {
        std::fprintf(stderr, "zarn-tool gpx: %s\n", r.message.c_str());
        return 1;
    }
    std::fputs(GpxCountsText(counts).c_str(), stdout);
    for (const std::string &w : written) std::printf("wrote %s\n", w.c_str());
    return 0;
}

int export_gpx(int argc, char **argv)
{
    if (argc < 1) return usage();
    GpxExportInput in;
    std::string objects_path;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const char *v = nullptr;
        if (opt != "--route" && opt != "--tracks" && opt != "--objects") return usage();
        if (!(v = value(argc, argv, i))) return 2;
        if (opt == "--route") {
            ExportRoute route;
            const GpxResult r = LoadRouteForExport(v, route);
            if (!r.ok) {
                std::fprintf(stderr, "zarn-tool gpx: %s\n", r.message.c_str());
                return 1;
            }
            in.routes.push_back(std::move(route));
        } else if (opt == "--tracks") {
            in.track_log = v;
        } else {
            objects_path = v;
        }
    }
    if (!objects_path.empty()) {
        const GpxResult r = LoadObjectsForExport(objects_path);
        if (!r.ok) {
            std::fprintf(stderr, "zarn-tool gpx: %s\n", r.message.c_str());
            return 1;
        }
        in.objects = &object_list;
    }
    const GpxResult r = ExportGpxFile(argv[0], in);
    if (!r.ok) {
        std::fprintf(stderr, "zarn-tool gpx: %s\n", r.message.c_str());
        return 1;
    }
    return 0;
}

int run(int argc, char **argv)
{
    if (argc < 1) return usage();
    const std::string sub = argv[0];
    if (sub == "info") return info(argc - 1, argv + 1);
    if (sub == "import") return import(argc - 1, argv + 1);
    if (sub == "export") return export_gpx(argc - 1, argv + 1);
    return usage();
}

}  // namespace

ZARN_TOOL_COMMAND("gpx", kUsage, run);
