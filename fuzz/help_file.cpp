// Fuzzes the help file reader: the directory walk, and every lookup and data block of a
// file it accepts. Each input is also tried with the magic put in front, so the fuzzer
// spends its time on the directory rather than on finding five bytes.
#include "help/help_file.h"
#include "help/help_history.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

void exercise(const uint8_t *data, size_t size)
{
    HelpFile f;
    if (f.load(data, size) != HelpFileStatus::ok)
        return;
    if (f.pages() > f.entries())
        __builtin_trap();
    std::size_t sum = 0;
    for (int i = 0; i < f.entries(); ++i) {
        std::string_view n = f.name(i), d = f.data(i);
        if (d.data() < reinterpret_cast<const char *>(data) ||
            d.data() + d.size() > reinterpret_cast<const char *>(data) + size)
            __builtin_trap();
        sum += d.size();
        const int page = f.find_page(n), image = f.find_image(n);
        if ((i < f.pages() && (page < 0 || page > i)) || (i >= f.pages() && (image < 0 || image > i)))
            __builtin_trap();   // an entry's own name finds it or an earlier entry of its kind
    }
    (void)sum;
    HelpRequestResult r = ResolveHelpRequest(f, "navigate.html#x");
    if (r.page >= f.pages())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    exercise(data, size);
    std::vector<uint8_t> with_magic(size + 5);
    std::memcpy(with_magic.data(), HelpFile::kMagic, 5);
    if (size)
        std::memcpy(with_magic.data() + 5, data, size);
    exercise(with_magic.data(), with_magic.size());
    return 0;
}
