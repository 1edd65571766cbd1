// Chart-set files (".bsb"): the panel list of a chart, read through a mapping.
#include "raster/kap.h"

#include <cerrno>
#include <cstring>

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

namespace {
ChartSet g_set;   // the chart set being scanned, at most one at a time
}

bool bsb_open_bsb(const std::string &mapdir, const std::string &name, std::string *error)
{
    const std::string path = mapdir + "/" + name;
    if (!chart_set_open_file(g_set, path)) {
        if (error)
            *error = "bsb_open_bsb: " + path + "\n" + std::strerror(errno);
        return false;
    }
    return true;
}

void bsb_close_bsb()
{
    chart_set_close(g_set);
}

bool bsb_record(const char *key, char *out, size_t cap)
{
    return chart_set_record(g_set, key, out, cap);
}

const char *bsb_field(const char *key, const char *field, char *out, size_t cap)
{
    return chart_set_field(g_set, key, field, out, cap);
}
