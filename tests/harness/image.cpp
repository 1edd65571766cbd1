// RGB pictures read back from the screen, and a small PNG writer for looking at them.
#include "tests/harness/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <zlib.h>

namespace zarn::test {

std::ostream &operator<<(std::ostream &os, const Rect &r)
{
    return os << r.width << 'x' << r.height << '+' << r.x << '+' << r.y;
}

std::ostream &operator<<(std::ostream &os, const Rgb &c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return os << buf;
}

Rgb Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return {};
    const uint8_t *p = row(y) + size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

void Image::set(int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    uint8_t *p = row(y) + size_t(x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

size_t Image::count(Rgb c) const
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb_.size(); i += 3)
        n += rgb_[i] == c.r && rgb_[i + 1] == c.g && rgb_[i + 2] == c.b;
    return n;
}

size_t Image::count_if(const std::function<bool(Rgb)> &pred) const
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb_.size(); i += 3)
        n += pred(Rgb{rgb_[i], rgb_[i + 1], rgb_[i + 2]});
    return n;
}

size_t Image::dark_pixels() const
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb_.size(); i += 3)
        n += unsigned(rgb_[i]) + rgb_[i + 1] + rgb_[i + 2] < 300;
    return n;
}

Image Image::crop(const Rect &r) const
{
    int x0 = std::clamp(r.x, 0, w_), y0 = std::clamp(r.y, 0, h_);
    int x1 = std::clamp(r.x + r.width, x0, w_), y1 = std::clamp(r.y + r.height, y0, h_);
    Image out(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::memcpy(out.row(y - y0), row(y) + size_t(x0) * 3, size_t(x1 - x0) * 3);
    return out;
}

bool Image::save_png(const std::string &path) const
{
    return write_png(path, w_, h_, rgb_.data());
}

namespace {

void put32(std::string &s, uint32_t v)
{
    s += char(v >> 24);
    s += char(v >> 16);
    s += char(v >> 8);
    s += char(v);
}

void chunk(std::string &out, const char *type, const std::string &data)
{
    put32(out, uint32_t(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()),
                              uInt(body.size()))));
}

}  // namespace

bool write_png(const std::string &path, int width, int height, const uint8_t *rgb)
{
    if (width <= 0 || height <= 0)
        return false;
    // Each row is preceded by its filter byte (0: none).
    const size_t stride = size_t(width) * 3;
    std::string raw;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char *>(rgb + stride * y), stride);
    }
    uLongf zlen = compressBound(uLong(raw.size()));
    std::string z(zlen, '\0');
    if (compress2(reinterpret_cast<Bytef *>(z.data()), &zlen,
                  reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()), 6) != Z_OK)
        return false;
    z.resize(zlen);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(height));
    ihdr += char(8);   // bit depth
    ihdr += char(2);   // colour type: RGB
    ihdr += char(0);   // compression
    ihdr += char(0);   // filter method
    ihdr += char(0);   // no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");

    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace zarn::test
