// The one scanner of typed and stored numbers: what each reading takes, what it leaves, and
// that nothing is read past the end it was given.
#include "base/text_scanner.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

enum class Read { integer, record_field, real };

struct Case {
    Read read;
    const char *text;
    std::size_t length;     // scanned extent; the rest of the text lies beyond the end
    bool matches;
    double value;           // when it matches
    std::size_t consumed;   // characters the cursor moves (0 when it does not match)
};

constexpr std::size_t kAll = std::string::npos;

const Case kCases[] = {
    // Integers saturate at the range of int and still take every digit.
    {Read::integer, "  42x", kAll, true, 42, 4},
    {Read::integer, "99999999999999999999 N", kAll, true, INT_MAX, 20},
    {Read::integer, "-99999999999", kAll, true, INT_MIN, 12},
    {Read::integer, "+7", kAll, true, 7, 2},
    {Read::integer, "- 7", kAll, false, 0, 0},
    {Read::integer, "", kAll, false, 0, 0},
    // A record field beyond eight digits' worth is no value, and the cursor stays.
    {Read::record_field, "99999999", kAll, true, 99999999, 8},
    {Read::record_field, "-99999999", kAll, true, -99999999, 9},
    {Read::record_field, "100000000", kAll, false, 0, 0},
    {Read::record_field, " 123456789012", kAll, false, 0, 0},
    // Reals: plain decimal forms only, and finite.
    {Read::real, " -1.5e3,", kAll, true, -1500, 7},
    {Read::real, "+.5", kAll, true, 0.5, 3},
    {Read::real, "2.", kAll, true, 2, 2},
    {Read::real, "1e", kAll, true, 1, 1},
    {Read::real, "0x10", kAll, true, 0, 1},
    {Read::real, "inf", kAll, false, 0, 0},
    {Read::real, "nan", kAll, false, 0, 0},
    {Read::real, "1e999", kAll, false, 0, 0},
    {Read::real, "+-1", kAll, false, 0, 0},
    {Read::real, ".", kAll, false, 0, 0},
    // The end bounds every reading: digits beyond it are not part of the number.
    {Read::integer, "12345", 2, true, 12, 2},
    {Read::real, "1.2345", 3, true, 1.2, 3},
    {Read::real, "1e5", 2, true, 1, 1},
    {Read::real, "  7", 2, false, 0, 0},
};

TEST(TextScanner, ReadsEachFormAsFarAsItGoes)
{
    for (const Case &c : kCases) {
        const std::string_view all(c.text);
        TextScanner s(all.substr(0, c.length == kAll ? all.size() : c.length));
        SCOPED_TRACE(std::string("\"") + c.text + "\" within " + std::to_string(s.rest().size()));
        bool ok = false;
        double got = 0;
        int i = 0;
        switch (c.read) {
        case Read::integer: ok = s.integer(i); got = i; break;
        case Read::record_field: ok = s.record_field(i); got = i; break;
        case Read::real: ok = s.real(got); break;
        }
        EXPECT_EQ(ok, c.matches);
        if (ok) {
            EXPECT_EQ(got, c.value);
        }
        EXPECT_EQ(static_cast<std::size_t>(s.p - c.text), c.consumed);
    }
}

TEST(TextScanner, MinusSignOfZeroIsTold)
{
    for (const char *text : {"-0", "0", "-12"}) {
        TextScanner s(text);
        int v = 1;
        bool negative = false;
        ASSERT_TRUE(s.integer(v, &negative)) << text;
        EXPECT_EQ(negative, text[0] == '-') << text;
    }
}

TEST(TextScanner, TokensAreBoundedAndTheRestIsConsumed)
{
    TextScanner s("  abcdefgh next");
    char buf[4];
    ASSERT_TRUE(s.token(buf, sizeof buf));
    EXPECT_STREQ(buf, "abc");
    std::string_view rest;
    ASSERT_TRUE(s.token(rest));
    EXPECT_EQ(rest, "next");
    EXPECT_FALSE(s.token(rest));
}

// A whole text is one number with nothing but white space around it.
TEST(TextScanner, WholeTextsAreOneNumber)
{
    double v = 0;
    EXPECT_TRUE(ParseWholeDouble(" 45.5 ", &v));
    EXPECT_EQ(v, 45.5);
    EXPECT_FALSE(ParseWholeDouble("45,5", &v));
    EXPECT_FALSE(ParseWholeDouble("", &v));
    int i = 0;
    EXPECT_TRUE(ParseWholeInt("\t-12\n", &i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(ParseWholeInt("12 13", &i));
    EXPECT_FALSE(ParseWholeInt(nullptr, &i));
}

}  // namespace
