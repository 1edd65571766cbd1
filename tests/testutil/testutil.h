// Helpers shared by every kind of test: data paths, temporary directories, running programs.
#pragma once
#include <string>
#include <vector>

namespace zarn::test {

// Path below the shared real-data folder; empty string when that folder is absent.
std::string data_path(const std::string &relative);

// Skips the current test with a clear message when the real-data folder is absent.
#define ZARN_REQUIRE_DATA(rel)                                                        \
    do {                                                                              \
        if (::zarn::test::data_path(rel).empty())                                     \
            GTEST_SKIP() << "real data not found: " << ZARN_DATA_DIR << "/" << (rel); \
    } while (0)

// The regression captures of a data folder (e.g. "nmea", "ais"), as gpsd's test driver
// finds them: every "*.log" there with its expected output "*.log.chk" beside it, by name.
// Paths relative to the data folder ("nmea/mt3339.log"); empty when the folder is absent.
// A capture added to the folder is tested without any change here.
std::vector<std::string> regression_logs(const std::string &folder);

// A fresh directory removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
bool file_exists(const std::string &path);
// The names in a directory (without "." and ".."), sorted; empty when it cannot be read.
std::vector<std::string> dir_entries(const std::string &dir);

struct RunResult {
    int status = -1;      // exit status, or -1 when the program did not exit normally
    std::string out;      // standard output
    std::string err;      // standard error
    long peak_kb = 0;     // the program's peak resident memory (getrusage), in KiB
};

// Runs argv[0] with the arguments (no shell), feeding `input` on standard input.
RunResult run(const std::vector<std::string> &argv, const std::string &input = "");

// True when the program is found on PATH.
bool have_program(const std::string &name);

// A binary P6 picture with maxval 255; comment lines in its header (Ghostscript writes one)
// are passed over. False when the bytes are no such picture.
struct PpmImage {
    int width = 0, height = 0;
    std::string rgb;   // width x height x 3 bytes, rows from the top
    const unsigned char *at(int x, int y) const
    {
        return reinterpret_cast<const unsigned char *>(rgb.data()) +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
};
bool parse_ppm(const std::string &bytes, PpmImage &out);

}  // namespace zarn::test
