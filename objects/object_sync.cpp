#include "objects/object_sync.h"

#include "base/save_file.h"
#include "objects/object_file.h"

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string_view> ObjectFileRecords(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t pos = text.find('\n');
    if (pos == std::string_view::npos) return out;
    ++pos;   // past the header
    size_t start = std::string_view::npos;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        // A coordinate line is indented; anything else begins a record.
        const bool continues = text[pos] == '\t' || text[pos] == ' ';
        if (!continues) {
            if (start != std::string_view::npos) out.push_back(text.substr(start, pos - start));
            start = pos;
        } else if (start == std::string_view::npos) {
            start = pos;
        }
        pos = end;
    }
    if (start != std::string_view::npos) out.push_back(text.substr(start));
    return out;
}

ObjectMerge MergeObjectFile(std::string_view base, std::string_view disk, std::string_view ours)
{
    std::map<std::string_view, int> in_base, in_disk, in_ours;
    for (std::string_view r : ObjectFileRecords(base)) ++in_base[r];
    const std::vector<std::string_view> disk_records = ObjectFileRecords(disk);
    for (std::string_view r : disk_records) ++in_disk[r];
    const std::vector<std::string_view> our_records = ObjectFileRecords(ours);
    for (std::string_view r : our_records) ++in_ours[r];

    ObjectMerge m;
    // Removed by the other writer: held at the base, fewer on disk now. Our copies of those
    // go, as many as it removed (and never more than we still hold).
    std::map<std::string_view, int> to_drop;
    for (const auto &[r, n] : in_base) {
        const auto d = in_disk.find(r);
        const int removed = n - (d == in_disk.end() ? 0 : d->second);
        if (removed > 0) to_drop[r] = removed;
    }
    for (std::size_t i = 0; i < our_records.size(); ++i) {
        auto it = to_drop.find(our_records[i]);
        if (it == to_drop.end() || it->second == 0) continue;
        --it->second;
        m.drop.push_back(i);
    }
    // Added by the other writer: more on disk than at the base.
    std::map<std::string_view, int> added;
    for (const auto &[r, n] : in_disk) {
        const auto b = in_base.find(r);
        const int more = n - (b == in_base.end() ? 0 : b->second);
        if (more > 0) added[r] = more;
    }
    for (std::string_view r : disk_records) {
        auto it = added.find(r);
        if (it == added.end() || it->second == 0) continue;
        --it->second;
        m.add.append(r);
        if (m.add.back() != '\n') m.add += '\n';
    }
    return m;
}

std::string ObjectFileLocation(const std::string &mapdir)
{
    const std::string own = ObjectFilePath(mapdir);
    struct stat st {};
    if (::access(mapdir.c_str(), W_OK) == 0) return own;
    if (::stat(own.c_str(), &st) == 0 && !FileIsWriteProtected(own)) return own;
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/zarn/zarn.obj";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/zarn/zarn.obj";
}

void MakeDirectories(const std::string &dir)
{
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0700);
}
