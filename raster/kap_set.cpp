// Chart-set files (".bsb"): the panel list of a chart, read through a mapping.
#include "raster/kap.h"

#include <cerrno>


bool chart_set_open_file(ChartSet &set, const std::string &path)
{
    chart_set_close(set);
    if (!set.file.open(path))
        return false;
    set.text = set.file.data();
    set.size = set.file.size();
    return true;
}

void chart_set_open_memory(ChartSet &set, const uint8_t *data, size_t size)
{
    chart_set_close(set);
    set.text = data;
    set.size = data ? size : 0;
}

void chart_set_close(ChartSet &set)
{
    set.file.reset();
    set.text = nullptr;
    set.size = 0;
}

bool chart_set_record(const ChartSet &set, const char *key, char *out, size_t cap)
{
    return kap_header_record(set.text, set.size, key, out, cap);
}

const char *chart_set_field(const ChartSet &set, const char *key, const char *field, char *out,
                            size_t cap)
{
    return kap_header_field(set.text, set.size, key, field, out, cap);
}

Result<ChartSet> chart_set_open(const std::string &mapdir, const std::string &name)
{
    const std::string path = mapdir + "/" + name;
    ChartSet set;
    if (!chart_set_open_file(set, path)) {
        const int error = errno;   // before the message's string is built
        return Failure{"bsb_open_bsb: " + path, error};
    }
    return set;
}
