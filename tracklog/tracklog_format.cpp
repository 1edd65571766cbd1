// Track log line formats: the recorder's writers and the readers of playback and replay.
#include "tracklog/tracklog_format.h"
#include "base/save_file.h"

#include "base/text_scanner.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

void append_fixed(std::string &out, double value, int precision)
{
    char buf[400];  // enough for any finite double in fixed form
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                   precision);
    if (ec == std::errc())
        out.append(buf, end);
    else
        out += "nan";
}

const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// "hh:mm:ss" into the fields of tm; false unless all three are there.
bool parse_clock(const char *text, std::tm &tm)
{
    TextScanner c(std::string_view(text, std::strlen(text)));
    int h = 0, m = 0, s = 0;
    if (!(c.record_field(h) && c.literal(':') && c.record_field(m) && c.literal(':') && c.record_field(s)))
        return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60)
        return false;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    return true;
}

bool valid_day(int year, int month, int day)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    if (day > kDays[month - 1])
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

}  // namespace

std::string TrackLogRecordText(int status, double lat, double lon, double speed,
                               double altitude)
{
    std::string out = std::to_string(status);
    out += ' ';
    append_fixed(out, lat, 6);
    out += ' ';
    append_fixed(out, lon, 6);
    out += ' ';
    append_fixed(out, speed, 1);
    out += ' ';
    append_fixed(out, altitude, 0);
    return out;
}

std::string TrackLogRecordLine(std::string_view record_text, std::string_view date_text,
                               std::string_view time_text)
{
    std::string out;
    out.reserve(record_text.size() + date_text.size() + time_text.size() + 3);
    out.append(record_text).append(" ").append(date_text).append(" ").append(time_text);
    out += '\n';
    return out;
}

std::string AsctimeText(std::time_t utc)
{
    std::tm tm{};
    if (!gmtime_r(&utc, &tm))
        tm = std::tm{};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n",
                  kWeekdays[(tm.tm_wday % 7 + 7) % 7], kMonths[(tm.tm_mon % 12 + 12) % 12],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 1900 + tm.tm_year);
    return buf;
}

std::string TrackLogHeaderLine(std::time_t utc) { return "zarnlog 1.0 " + AsctimeText(utc); }

std::string TrackLogEndLine(std::time_t utc) { return "end " + AsctimeText(utc); }

TrackLogLineKind ClassifyTrackLogLine(std::string_view line)
{
    if (line.substr(0, 3) == "end")
        return TrackLogLineKind::end;
    if (line.substr(0, 7) == "zarnlog")
        return TrackLogLineKind::header;
    return TrackLogLineKind::record;
}

int ParseTrackLogRecord(std::string_view line, TrackLogRecord &rec)
{
    TextScanner c(line);
    int n = 0;
    int status = 0;
    if (!c.record_field(status))
        return n;
    rec.status = status;
    ++n;
    double *reals[] = {&rec.lat, &rec.lon, &rec.speed, &rec.altitude};
    for (double *field : reals) {
        double v = 0.0;
        if (!c.real(v))
            return n;
        *field = v;
        ++n;
    }
    if (!c.token(rec.dateText, sizeof rec.dateText))
        return n;
    ++n;
    if (!c.token(rec.timeText, sizeof rec.timeText))
        return n;
    return n + 1;
}

bool TrackLogRecordTime(const char *date_text, const char *time_text, std::time_t &utc)
{
    std::tm tm{};
    if (!parse_clock(time_text, tm))
        return false;
    TextScanner c(std::string_view(date_text, std::strlen(date_text)));
    int month = 0, day = 0, year = 0;
    if (!(c.record_field(month) && c.literal('/') && c.record_field(day) && c.literal('/') &&
          c.record_field(year)))
        return false;
    if (!valid_day(year, month, day))
        return false;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    utc = timegm(&tm);
    return true;
}

bool ParseTrackLogSectionLine(std::string_view line, TrackLogSectionLine &out)
{
    TrackLogSectionLine s;
    TextScanner c(line);
    if (line.substr(0, 7) == "zarnlog") {
        s.header = true;
        c.p += 7;
        if (!(c.record_field(s.major) && c.literal('.') && c.record_field(s.minor)))
            return false;
    } else if (line.substr(0, 3) == "end") {
        c.p += 3;
    } else {
        return false;
    }
    if (!(c.token(s.weekday, sizeof s.weekday) && c.token(s.month, sizeof s.month) &&
          c.record_field(s.day) && c.token(s.time, sizeof s.time) && c.token(s.year, sizeof s.year)))
        return false;

    // The calendar time of "%b %e %Y %T".
    std::tm tm{};
    int month = -1;
    for (int i = 0; i < 12; ++i)
        if (strcasecmp(s.month, kMonths[i]) == 0)
            month = i;
    int year = 0;
    TextScanner y(std::string_view(s.year, std::strlen(s.year)));
    if (month >= 0 && y.record_field(year) && y.at_end() && valid_day(year, month + 1, s.day) &&
        parse_clock(s.time, tm)) {
        tm.tm_year = year - 1900;
        tm.tm_mon = month;
        tm.tm_mday = s.day;
        s.utc = timegm(&tm);
        s.has_time = true;
    }
    out = s;
    return true;
}

void TrackLogReaderOnText(TrackLogLineReader &r, std::string_view text)
{
    r.text = text;
    r.file = nullptr;
    r.position = 0;
}

void TrackLogReaderOnFile(TrackLogLineReader &r, std::FILE *file)
{
    r.text = {};
    r.file = file;
    r.position = 0;
}

bool TrackLogReadLine(TrackLogLineReader &r, std::string_view &out, bool &overlong)
{
    std::size_t n = 0;       // characters kept
    std::size_t length = 0;  // characters of the line, also those not kept
    char last = '\0';
    if (r.file) {
        int c = getc_unlocked(r.file);
        if (c == EOF)
            return false;
        for (; c != EOF; c = getc_unlocked(r.file)) {
            ++r.position;
            if (c == '\n')
                break;
            if (n < kTrackLogMaxLine)
                r.line[n++] = static_cast<char>(c);
            last = static_cast<char>(c);
            ++length;
        }
    } else {
        const auto p = static_cast<std::size_t>(r.position);
        if (p >= r.text.size())
            return false;
        const std::size_t nl = r.text.find('\n', p);
        const std::size_t stop = nl == std::string_view::npos ? r.text.size() : nl;
        length = stop - p;
        n = length < kTrackLogMaxLine ? length : kTrackLogMaxLine;
        r.text.copy(r.line, n, p);
        if (length > 0)
            last = r.text[stop - 1];
        r.position = static_cast<long>(nl == std::string_view::npos ? stop : nl + 1);
    }
    if (length > 0 && last == '\r') {  // CR LF line end
        --length;
        if (n > length)
            n = length;
    }
    r.line[n] = '\0';
    overlong = length > kTrackLogMaxLine;
    out = std::string_view(r.line, n);
    return true;
}

bool TrackLogReaderRewind(TrackLogLineReader &r)
{
    if (r.file) {
        if (std::fseek(r.file, 0, SEEK_SET) != 0)
            return false;
        std::clearerr(r.file);
    }
    r.position = 0;
    return true;
}

namespace {

// Reads every line of `r` into `log`.
bool parse_lines(TrackLogLineReader &r, TrackLog &log, std::string &error)
{
    log = TrackLog{};
    TrackLogFixReader fixes;
    fixes.lines = r;
    TrackLogFix fix;
    while (TrackLogNextFix(fixes, fix))
        log.fixes.push_back(fix);
    r = fixes.lines;
    log.sections = fixes.sections;
    log.skipped_lines = fixes.skipped_lines;
    if (log.sections == 0) {
        error = kTrackLogNoDataText;
        return false;
    }
    return true;
}

}  // namespace

bool TrackLogNextFix(TrackLogFixReader &r, TrackLogFix &fix)
{
    std::string_view line;
    bool overlong = false;
    while (TrackLogReadLine(r.lines, line, overlong)) {
        if (overlong) {
            ++r.skipped_lines;
            continue;
        }
        switch (ClassifyTrackLogLine(line)) {
        case TrackLogLineKind::header:
            ++r.sections;
            r.in_section = true;
            r.next_starts_section = true;
            break;
        case TrackLogLineKind::end:
            break;
        case TrackLogLineKind::record: {
            if (line.find_first_not_of(" \t") == std::string_view::npos)
                break;  // blank line
            fix = TrackLogFix{};
            if (!r.in_section || ParseTrackLogRecord(line, fix.record) < 5) {
                ++r.skipped_lines;
                break;
            }
            fix.has_time = TrackLogRecordTime(fix.record.dateText, fix.record.timeText, fix.time);
            fix.section_start = r.next_starts_section;
            r.next_starts_section = false;
            return true;
        }
        }
    }
    return false;
}

bool ParseTrackLog(std::string_view text, TrackLog &log, std::string &error)
{
    TrackLogLineReader r;
    TrackLogReaderOnText(r, text);
    return parse_lines(r, log, error);
}

bool ReadTrackLogFile(const std::string &path, TrackLog &log, std::string &error)
{
    std::FILE *f = FopenRegularFile(path.c_str());
    if (!f) {
        error = "Can't open \"" + path + "\"\n" + std::strerror(errno);
        return false;
    }
    TrackLogLineReader r;
    TrackLogReaderOnFile(r, f);
    bool ok = parse_lines(r, log, error);
    if (std::ferror(f)) {
        error = "Can't read \"" + path + "\"\n" + std::strerror(errno);
        ok = false;
    }
    std::fclose(f);
    return ok;
}
