// zarn-tool and zarn-convert: GDAL is loaded by the converter only, libgeotiff and PROJ only
// by the tool's commands that use them, and the tool's converter commands start the converter beside the tool's own executable with their arguments as they
// are (no shell, no PATH).
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <string>
#include <vector>

using zarn::test::file_exists;
using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// The libraries the dynamic loader opened for a run (LD_DEBUG=files names each one).
std::string loaded_libraries(const std::vector<std::string> &command)
{
    std::vector<std::string> argv = {"/usr/bin/env", "LD_DEBUG=files"};
    argv.insert(argv.end(), command.begin(), command.end());
    return run(argv).err;
}

TEST(ToolConverter, EachProgramLoadsOnlyTheLibrariesItsCommandUses)
{
#ifdef ZARN_SANITIZED
    // The sanitizer build's zarn-tool lists libgeotiff as needed even with no call into it
    // (readelf shows it, --as-needed or not); the start-up this is about is the shipped build's.
    GTEST_SKIP() << "the sanitizer build links its libraries whether used or not";
#endif
    TempDir dir;
    // One RGB pixel for the decoder.
    TIFF *t = TIFFOpen(dir.file("pixel.tif").c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    unsigned char rgb[3] = {10, 20, 30};
    ASSERT_EQ(TIFFWriteScanline(t, rgb, 0, 0), 1);
    TIFFClose(t);
    struct Case {
        std::vector<std::string> command;
        bool gdal, geotiff, proj;
    };
    const Case cases[] = {
        {{ZARN_TOOL_BIN, "coord", "format", "compact", "45", "-75"}, false, false, false},
        {{ZARN_TOOL_BIN, "--help"}, false, false, false},
        {{ZARN_TOOL_BIN, "geod", "inv", "0", "0", "0", "1"}, false, false, true},
        // The decoder checks the key directory with libtiff alone; libgeotiff needs PROJ.
        {{ZARN_TOOL_BIN, "tiff", "decode", dir.file("pixel.tif"), dir.file("out.ppm")}, false, false, false},
        {{ZARN_TOOL_BIN, "geotiff", "info", dir.file("pixel.tif")}, false, true, true},
        {{ZARN_CONVERT_BIN, "--help"}, true, true, true},
    };
    for (const Case &c : cases) {
        const std::string libs = loaded_libraries(c.command);
        const std::string what = c.command[0] + " " + c.command[1];
        ASSERT_NE(libs.find("libstdc++"), std::string::npos) << what << ": no loader trace\n" << libs;
        EXPECT_EQ(libs.find("libgdal") != std::string::npos, c.gdal) << what;
        EXPECT_EQ(libs.find("libgeotiff") != std::string::npos, c.geotiff) << what;
        EXPECT_EQ(libs.find("libproj") != std::string::npos, c.proj) << what;
    }
}

// A stand-in converter that writes its arguments one a line and ends with status 7.
void plant_converter(const TempDir &dir, const std::string &marker)
{
    write_file(dir.file("zarn-convert"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                                         "touch " + marker + "\nexit 7\n");
    chmod(dir.file("zarn-convert").c_str(), 0755);
}

TEST(ToolConverter, VmapStartsTheConverterBesideTheToolWithItsArgumentsUntouched)
{
    TempDir dir;
    write_file(dir.file("zarn-tool"), read_file(ZARN_TOOL_BIN));
    chmod(dir.file("zarn-tool").c_str(), 0755);
    const std::string marker = dir.file("converter-ran");
    plant_converter(dir, marker);
    const std::vector<std::vector<std::string>> cases = {
        {"build", "out"},
        {"build", dir.file("a dir with spaces"), "--countries", "c.json"},
        // What a shell would expand or run stays text.
        {"build", "$(touch " + dir.file("shell-ran") + ")", ";", "|", "*", "`id`"},
        {},
    };
    for (const auto &args : cases) {
        std::vector<std::string> argv = {dir.file("zarn-tool"), "vmap"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = run(argv);
        std::string expected = "vmap\n";
        for (const auto &a : args) expected += a + "\n";
        EXPECT_EQ(r.status, 7) << r.err;
        EXPECT_EQ(r.out, expected);
        EXPECT_TRUE(file_exists(marker));
    }
    EXPECT_FALSE(file_exists(dir.file("shell-ran")));
}

// Through a symbolic link the tool still finds the converter beside its real file, not beside
// the link.
TEST(ToolConverter, ALinkToTheToolFindsTheConverterBesideTheRealFile)
{
    TempDir real, linked;
    write_file(real.file("zarn-tool"), read_file(ZARN_TOOL_BIN));
    chmod(real.file("zarn-tool").c_str(), 0755);
    plant_converter(real, real.file("real-ran"));
    plant_converter(linked, linked.file("link-dir-ran"));
    ASSERT_EQ(symlink(real.file("zarn-tool").c_str(), linked.file("zarn-tool").c_str()), 0);
    const auto r = run({linked.file("zarn-tool"), "vmap", "build", "x"});
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_TRUE(file_exists(real.file("real-ran")));
    EXPECT_FALSE(file_exists(linked.file("link-dir-ran")));
}

// Without a converter beside it the tool looks in the installed bin/ directory; with none
// there either it says where it looked and fails.
TEST(ToolConverter, NoConverterAnywhereIsAFailureNamingWhereItLooked)
{
    const std::string installed = std::string(ZARN_INSTALL_BINDIR) + "/zarn-convert";
    if (file_exists(installed)) GTEST_SKIP() << "a converter is installed: " << installed;
    TempDir dir;
    write_file(dir.file("zarn-tool"), read_file(ZARN_TOOL_BIN));
    chmod(dir.file("zarn-tool").c_str(), 0755);
    const auto r = run({dir.file("zarn-tool"), "vmap", "build", "x"});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.err.find("cannot start zarn-convert (" + dir.file("zarn-convert") + ", " + installed + ")"),
              std::string::npos)
        << r.err;
}

}  // namespace
