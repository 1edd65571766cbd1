// Track log files: line-oriented text in sections. Each section is a header line
// "zarnlog 1.0 <asctime>", fix records "status lat lon speed altitude date time", and an end
// line "end <asctime>" (missing when the recorder died). The recorder writes with the
// formatters here; playback and the GPS server's replay read with the parsers.
#pragma once
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Lines longer than this are not part of any valid log.
inline constexpr std::size_t kTrackLogMaxLine = 254;

// One fix record, with the units the GPS client holds: knots and metres.
struct TrackLogRecord {
    int status = 0;
    double lat = 0.0;
    double lon = 0.0;
    double speed = 0.0;     // knots
    double altitude = 0.0;  // metres
    char dateText[32] = "";  // month/day/year, as the server sent it
    char timeText[32] = "";  // hours:minutes:seconds
};

// A header or end line's fields.
struct TrackLogSectionLine {
    bool header = false;      // true for "zarnlog", false for "end"
    int major = 0, minor = 0; // version (header only)
    char weekday[8] = "";
    char month[8] = "";
    int day = 0;
    char time[16] = "";
    char year[8] = "";
    bool has_time = false;    // the fields gave a valid calendar time
    std::time_t utc = 0;      // that time, UTC
};

enum class TrackLogLineKind { header, end, record };

// ---- Writing ----

// The record text (fields 1-5): "%d %f %f %.1f %.0f".
std::string TrackLogRecordText(int status, double lat, double lon, double speed,
                               double altitude);
// A record line: record text, date text and time text joined by blanks, newline-ended.
std::string TrackLogRecordLine(std::string_view record_text, std::string_view date_text,
                               std::string_view time_text);
// "zarnlog 1.0 " or "end " followed by the asctime form of the UTC time (newline-ended).
std::string TrackLogHeaderLine(std::time_t utc);
std::string TrackLogEndLine(std::time_t utc);
// The asctime layout: "Thu Dec 31 23:59:58 1998\n".
std::string AsctimeText(std::time_t utc);

// ---- Reading ----

// How a line counts: "end..." an end line, "zarnlog..." a header, anything else a record.
TrackLogLineKind ClassifyTrackLogLine(std::string_view line);

// Parses a record line into `rec` in field order ("%d %lf %lf %lf %lf %s %s"); fields after
// the first one that does not match are left unchanged. Returns the number of fields read.
int ParseTrackLogRecord(std::string_view line, TrackLogRecord &rec);

// The record's UTC time from its "hh:mm:ss" and "mm/dd/yyyy" texts; false when they do not
// form a valid time.
bool TrackLogRecordTime(const char *date_text, const char *time_text, std::time_t &utc);

// Parses "zarnlog %d.%d %s %s %d %s %s" or "end %s %s %d %s %s". False when the line is
// neither or its fields do not all match.
bool ParseTrackLogSectionLine(std::string_view line, TrackLogSectionLine &out);

// Reads a log line by line, from text in memory or from an open file (not owned), and keeps
// the byte offset after the last line read (playback shows it as progress). Lines lose their
// LF or CR LF end. A line longer than kTrackLogMaxLine is consumed whole and reported as
// overlong, with its first kTrackLogMaxLine characters; no line can grow the memory used.
struct TrackLogLineReader {
    std::string_view text;      // the text source, when file is null
    std::FILE *file = nullptr;  // the file source
    long position = 0;          // bytes consumed so far
    char line[kTrackLogMaxLine + 1] = "";
};
void TrackLogReaderOnText(TrackLogLineReader &r, std::string_view text);
void TrackLogReaderOnFile(TrackLogLineReader &r, std::FILE *file);
// The next line into `out` (valid until the next call); false at end of input.
bool TrackLogReadLine(TrackLogLineReader &r, std::string_view &out, bool &overlong);
// Back to the start of the input; false when the file cannot seek.
bool TrackLogReaderRewind(TrackLogLineReader &r);

// One fix of a whole log, in file order.
struct TrackLogFix {
    TrackLogRecord record;
    bool has_time = false;
    std::time_t time = 0;      // UTC, from the date and time texts
    bool section_start = false;  // first record after a header
};

struct TrackLog {
    std::vector<TrackLogFix> fixes;
    int sections = 0;
    int skipped_lines = 0;  // records that did not parse, overlong lines, lines before a header
};

// Reads a log fix by fix with the rules of ParseTrackLog, holding one line at a time, for a
// replay that streams a log of any size.
struct TrackLogFixReader {
    TrackLogLineReader lines;
    bool in_section = false;
    bool next_starts_section = false;
    int sections = 0;
    int skipped_lines = 0;
};
// The next fix into `fix`; false at the end of the input.
bool TrackLogNextFix(TrackLogFixReader &r, TrackLogFix &fix);

inline constexpr char kTrackLogNoDataText[] =
    "This file does not contain valid data.\nPossibly not a zarn log file.";

// Reads a whole log from its text. Returns false with `error` set when there is no header.
bool ParseTrackLog(std::string_view text, TrackLog &log, std::string &error);
// Reads a log file; false with `error` set (system text, or the no-data text).
bool ReadTrackLogFile(const std::string &path, TrackLog &log, std::string &error);
