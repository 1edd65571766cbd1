#include "objects/object_kept.h"

#include "objects/object_file.h"

std::string ApplyObjectMerge(std::string_view text, const ObjectMerge &m)
{
    std::string out = kObjectFileHeader;
    const auto records = ObjectFileRecords(text);
    std::size_t d = 0;   // the drops come in ascending order
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (d < m.drop.size() && m.drop[d] == i) {
            ++d;
            continue;
        }
        out.append(records[i]);
        if (out.back() != '\n') out += '\n';
    }
    return out + m.add;
}
