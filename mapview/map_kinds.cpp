#include "mapview/map_kinds.h"

#include "base/folded_name.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::vector<MapFileKind> &kinds()
{
    static std::vector<MapFileKind> list;
    return list;
}
}  // namespace

void RegisterMapFileKind(const MapFileKind &kind)
{
    for (const MapFileKind &k : kinds())
        if (std::strcmp(k.name, kind.name) == 0) return;
    kinds().push_back(kind);
}

const std::vector<MapFileKind> &MapFileKinds() { return kinds(); }

const MapFileKind *MapFileKindOfType(int16_t type)
{
    for (const MapFileKind &k : kinds())
        if (k.type == type) return &k;
    return nullptr;
}

std::string read_map_head(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string head;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(kMapHeadBytes);
        const ssize_t n = ::read(fd, head.data(), head.size());
        head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    ::close(fd);
    return head;
}

const MapFileKind *identify_map_file(const std::string &mapdir, std::string &name)
{
    for (const MapFileKind &k : kinds()) {
        if (!k.identify) continue;
        std::string candidate = name;
        if (k.fold_names) candidate = resolve_folded_name(mapdir, name).substr(mapdir.size() + 1);
        if (k.identify(candidate, read_map_head(mapdir + "/" + candidate))) {
            name = std::move(candidate);
            return &k;
        }
    }
    return nullptr;
}
