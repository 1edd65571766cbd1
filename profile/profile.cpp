// Profile store: see profile.h. The whole file is held in memory as sections of entries in
// file order, so a load and save keeps every line, recognised or not.
#include "profile/profile.h"
#include "base/save_file.h"
#include "base/replace_file.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <strings.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char *const PROFILE_BoolText[2] = {"off", "on"};

namespace {

struct ProfileEntry {
    std::string name;                  // may be empty (a blank line)
    std::optional<std::string> value;  // none when the line had no '='
};

struct ProfileSection {
    std::optional<std::string> name;   // none for the leading unnamed section
    std::vector<ProfileEntry> entries;
};

struct ProfileChange {
    std::string section, key, value;
};

struct ProfileStore {
    std::optional<std::string> path;
    bool dirty = false;
    std::vector<ProfileSection> sections;
    // What this run wrote: a save applies only these over the file as it is then, so two
    // viewers sharing one profile keep each other's settings.
    std::vector<ProfileChange> changes;
    std::vector<Failure> warnings;   // not yet taken by PROFILE_TakeWarnings
};

ProfileStore store;

// Lines are taken in pieces of at most this many characters, as a 1024-byte line buffer would.
constexpr std::size_t kLinePiece = 1023;
// Longest variable name looked up in ${NAME}.
constexpr std::size_t kMaxVarName = 1023;

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim_right(std::string_view s)
{
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view trim_left(std::string_view s)
{
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    return s;
}

void add_entry(ProfileSection &sec, std::string_view text)
{
    ProfileEntry e;
    auto eq = text.find('=');
    if (eq == std::string_view::npos) {
        e.name = std::string(text);
    } else {
        e.name = std::string(trim_right(text.substr(0, eq)));
        e.value = std::string(trim_left(text.substr(eq + 1)));
    }
    sec.entries.push_back(std::move(e));
}

void parse_line(std::string_view piece, int lineno)
{
    // Trailing white space goes, but never the line's first character; then leading white
    // space is skipped, which together trims both ends.
    while (piece.size() > 1 && is_space(piece.back()))
        piece.remove_suffix(1);
    std::string_view text = trim_left(piece);

    if (!text.empty() && text.front() == '[') {
        auto close = text.rfind(']');
        if (close != std::string_view::npos) {
            ProfileSection sec;
            sec.name = std::string(text.substr(1, close - 1));
            store.sections.push_back(std::move(sec));
            return;
        }
        store.warnings.push_back(Fail("PROFILE_Load: Invalid section header at line " + std::to_string(lineno) +
                                      ": '" + std::string(text) + "'"));
    }
    add_entry(store.sections.back(), text);
}

// Splits the file's bytes into line pieces (each through its LF, or kLinePiece characters)
// and parses each. A line end that follows a full piece directly ends that piece, so a
// line of exactly the piece length does not gain an empty line after it on every save.
void PROFILE_Load(const std::string &bytes)
{
    store.sections.push_back(ProfileSection{});  // the leading unnamed section
    int lineno = 0;
    std::size_t pos = 0;
    const std::size_t n = bytes.size();
    while (pos < n) {
        std::size_t start = pos;
        std::size_t limit = std::min(n, start + kLinePiece);
        std::size_t end = start;
        bool had_lf = false;
        while (end < limit) {
            if (bytes[end++] == '\n') {
                had_lf = true;
                break;
            }
        }
        pos = end;
        if (!had_lf && end - start == kLinePiece && pos < n) {
            if (bytes[pos] == '\n')
                pos += 1;
            else if (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n')
                pos += 2;
        }
        parse_line(std::string_view(bytes).substr(start, end - start), ++lineno);
    }
}

bool read_whole_file(const std::string &path, std::string &out)
{
    FILE *f = FopenRegularFile(path.c_str());   // a FIFO would block the start
    if (!f)
        return false;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, got);
    std::fclose(f);
    return true;
}

const ProfileEntry *find_entry(const char *section, const char *key)
{
    if (!section || !key)
        return nullptr;
    for (const auto &sec : store.sections) {
        if (!sec.name || *sec.name != section)
            continue;
        for (const auto &e : sec.entries)
            if (e.name == key)
                return &e;
        return nullptr;  // only the first section of that name is looked at
    }
    return nullptr;
}

// Drops one pair of enclosing quotes and expands ${NAME}, producing at most `limit` characters.
std::string PROFILE_CopyValue(std::string_view src, std::size_t limit)
{
    if (src.size() >= 2 && (src.front() == '\'' || src.front() == '"') && src.back() == src.front())
        src = src.substr(1, src.size() - 2);

    std::string out;
    std::size_t i = 0;
    while (i < src.size() && out.size() < limit) {
        if (src[i] == '$' && i + 1 < src.size() && src[i + 1] == '{') {
            auto close = src.find('}', i + 2);
            if (close != std::string_view::npos) {
                std::string name(src.substr(i + 2, std::min(close - (i + 2), kMaxVarName)));
                if (const char *v = std::getenv(name.c_str()))
                    out.append(v, std::min(std::strlen(v), limit - out.size()));
                i = close + 1;
                continue;
            }
        }
        out.push_back(src[i++]);
    }
    return out;
}

// The text a read yields before copying: the value, or the default for a missing entry or
// an entry without '='.
std::string read_text(const char *section, const char *key, const char *def, std::size_t limit,
                      const char *path)
{
    PROFILE_Open(path);
    const ProfileEntry *e = find_entry(section, key);
    std::string_view src = (e && e->value) ? std::string_view(*e->value)
                                           : std::string_view(def ? def : "");
    return PROFILE_CopyValue(src, limit);
}

std::string serialise()
{
    std::string out;
    for (const auto &sec : store.sections) {
        if (sec.name) {
            out += '[';
            out += *sec.name;
            out += "]\r\n";
        }
        for (const auto &e : sec.entries) {
            out += e.name;
            if (e.value) {
                out += '=';
                out += *e.value;
            }
            out += "\r\n";
        }
    }
    return out;
}

bool write_all(int fd, const std::string &bytes)
{
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}


// A write must read back as itself: a line end would end the entry and let the rest of the
// text be read as further entries or sections, and a key with '=' or a leading '[' would
// be split or taken for a header.
bool writable(const char *section, const char *key, const char *value)
{
    auto has_line_end = [](const char *s) { return std::strpbrk(s, "\r\n") != nullptr; };
    return !has_line_end(section) && !has_line_end(key) && !has_line_end(value) &&
           std::strchr(key, '=') == nullptr && key[0] != '[';
}

// A profile its owner marked read-only (no write bit at all), or one this user may not
// write, is left alone: replacing it by a rename would get round its mode.
bool may_write(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return true;   // a new file
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// Rewrites the file itself, for a directory where no temporary file can be made. The space
// is claimed before the first byte changes, so a full disk fails with the old text whole.
bool write_in_place(const std::string &path, const std::string &bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && static_cast<off_t>(bytes.size()) > st.st_size)
        ok = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size())) == 0;
    ok = ok && write_all(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The file as it is now, with this run's writes applied over it (another program may have
// written other keys since it was read).
void reread_with_changes(const std::string &path)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return;   // gone or unreadable: the held image is written as it is
    std::vector<ProfileChange> changes = std::move(store.changes);
    store.changes.clear();
    store.sections.clear();
    PROFILE_Load(bytes);
    for (const ProfileChange &c : changes)
        PROFILE_WriteString(c.section.c_str(), c.key.c_str(), c.value.c_str(), path.c_str());
    store.changes = std::move(changes);
}

}  // namespace

Result<void> PROFILE_Save()
{
    if (!store.dirty || !store.path)
        return {};
    const std::string &path = *store.path;
    reread_with_changes(path);
    const std::string warning = "Warning: could not save profile file " + path;
    if (!may_write(path))
        return Fail(warning);
    if (!ReplaceFile(path, serialise())) {
        // No temporary file can go beside it, but the file itself may be written.
        const int e = errno;
        struct stat st {};
        if (!(e == EACCES || e == EPERM) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Failure{warning, e};
        if (!write_in_place(path, serialise()))
            return FailWithErrno(warning);
    }
    store.dirty = false;
    store.changes.clear();
    return {};
}

std::vector<Failure> PROFILE_TakeWarnings()
{
    return std::exchange(store.warnings, {});
}

int PROFILE_Open(const char *path)
{
    if (!path)
        path = "";
    if (store.path && *store.path == path)
        return 1;
    std::string new_path(path);
    if (Result<void> saved = PROFILE_Save(); !saved)
        store.warnings.push_back(saved.failure());
    store.sections.clear();
    store.changes.clear();
    store.dirty = false;
    store.path = new_path;
    RemoveStaleTemporaries(new_path);
    std::string bytes;
    if (read_whole_file(new_path, bytes))
        PROFILE_Load(bytes);
    return 1;
}

int PROFILE_ReadString(const char *section, const char *key, const char *def, char *buf,
                       std::size_t size, const char *path)
{
    if (!buf || size == 0) {
        PROFILE_Open(path);
        return 0;
    }
    std::string text = read_text(section, key, def, size - 1, path);
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    return static_cast<int>(text.size());
}

int PROFILE_ReadInt(const char *section, const char *key, int def, const char *path)
{
    // Read as by a 20-character buffer: the text converted is at most 19 characters.
    std::string text = read_text(section, key, "", 19, path);
    if (text.empty())
        return def;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 0);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

bool PROFILE_ReadBool(const char *section, const char *key, const char *def, const char *path)
{
    std::string text = read_text(section, key, def, SIZE_MAX, path);
    for (const char *f : {"off", "false", "not", "no"})
        if (::strcasecmp(text.c_str(), f) == 0)
            return false;
    return true;
}

int PROFILE_WriteString(const char *section, const char *key, const char *value, const char *path)
{
    PROFILE_Open(path);
    if (!section || !key)
        return 0;
    if (!value)
        value = "";
    if (!writable(section, key, value))
        return 0;
    ProfileSection *sec = nullptr;
    for (auto &s : store.sections)
        if (s.name && *s.name == section) {
            sec = &s;
            break;
        }
    if (!sec) {
        ProfileSection s;
        s.name = std::string(section);
        store.sections.push_back(std::move(s));
        sec = &store.sections.back();
    }
    ProfileEntry *entry = nullptr;
    for (auto &e : sec->entries)
        if (e.name == key) {
            entry = &e;
            break;
        }
    if (!entry) {
        sec->entries.push_back(ProfileEntry{key, std::nullopt});
        entry = &sec->entries.back();
    }
    if (entry->value && *entry->value == value)
        return 1;
    entry->value = std::string(value);
    store.dirty = true;
    auto same = std::find_if(store.changes.begin(), store.changes.end(), [&](const ProfileChange &c) {
        return c.section == section && c.key == key;
    });
    if (same != store.changes.end())
        same->value = value;
    else
        store.changes.push_back(ProfileChange{section, key, value});
    return 1;
}

int PROFILE_WriteInt(const char *section, const char *key, int value, const char *path)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return PROFILE_WriteString(section, key, text, path);
}

Result<void> PROFILE_Flush()
{
    return PROFILE_Save();
}
