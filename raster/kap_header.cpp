// Header records of chart-set and panel files: lookup by key at line starts, continuation
// lines joined with a comma, fields cut at the next comma.
#include "raster/kap.h"

#include <cstring>

bool kap_header_record(const uint8_t *text, size_t len, const char *key, char *out, size_t cap)
{
    if (cap > 0)
        out[0] = '\0';
    const size_t klen = std::strlen(key);
    if (klen == 0 || !text)
        return false;
    size_t pos = 0;
    for (;;) {
        if (pos + klen > len)
            return false;
        if (std::memcmp(text + pos, key, klen) == 0)
            break;
        const void *lf = std::memchr(text + pos, '\n', len - pos);
        if (!lf)
            return false;
        pos = static_cast<size_t>(static_cast<const uint8_t *>(lf) - text) + 1;
    }
    if (cap == 0)
        return true;
    size_t n = 0;
    size_t p = pos + klen;
    while (p < len && n + 1 < cap) {
        const uint8_t c = text[p];
        if (c == 0x1A || c == '\0')
            break;
        if (c == '\r' || c == '\n') {
            // Only exactly four spaces after the line end make a continuation; further
            // spaces stay part of the value.
            if (c == '\r' && p + 6 <= len && text[p + 1] == '\n' &&
                std::memcmp(text + p + 2, "    ", 4) == 0) {
                out[n++] = ',';
                p += 6;
                continue;
            }
            if (c == '\n' && p + 5 <= len && std::memcmp(text + p + 1, "    ", 4) == 0) {
                out[n++] = ',';
                p += 5;
                continue;
            }
            break;
        }
        out[n++] = static_cast<char>(c);
        ++p;
    }
    out[n] = '\0';
    return true;
}

const char *kap_header_field(const uint8_t *text, size_t len, const char *key, const char *field,
                             char *out, size_t cap)
{
    if (!kap_header_record(text, len, key, out, cap))
        return nullptr;
    if (!field)
        return out;
    char *f = std::strstr(out, field);
    if (!f)
        return nullptr;
    const char *src = f + std::strlen(field);
    size_t n = std::strcspn(src, ",");
    std::memmove(out, src, n);
    out[n] = '\0';
    return out;
}
