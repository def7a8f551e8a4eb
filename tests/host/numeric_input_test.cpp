/*
 * Tests reading numbers from text files in two layers: ReadFileValues splits a file into values
 * and stores them in 16-bit targets, and ParseNumber turns one piece of text into a double.
 * ReadThree drives the first layer by opening file number 1, making three reads that each continue
 * where the last stopped, and closing it. Targets start at a marker value, which tells a value
 * read as 0 from one that was never stored.
 */
#include "host/numeric_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_support.h"

using testing_support::TempWorkDir;
using testing_support::WriteFile;

namespace {

// No expected value in the tables equals this, so finding it means that the read stored nothing.
constexpr std::int16_t untouched = 111;

struct Values {
    std::int16_t a = untouched, b = untouched, c = untouched;
    bool operator==(const Values&) const = default;
};

// Three single-target reads, as the settings are read.
Values ReadThree(const std::string& path) {
    Values v;
    OpenFileNumber(path, 1);
    ReadFileValues(1, {v.a});
    ReadFileValues(1, {v.b});
    ReadFileValues(1, {v.c});
    // Every table case opens number 1 again, so it has to be released here.
    CloseFileNumber(1);
    return v;
}

}  // namespace

TEST(ReadFileValues, ValueTable) {
    struct Case {
        const char* name;
        // A std::string with an explicit length, since one case contains a NUL. Its literal is
        // split because \0 directly followed by 6 would be read as a single octal escape.
        std::string bytes;
        Values expected;
    };
    // An empty value stores 0, but running out of file leaves the target alone: "1,,2" gives 1, 0,
    // 2, while "7" gives 7 and two markers. A blank already ends a value, so in "1 \r\n2" the line
    // end closes a second, empty one. Quotes hold a comma inside one value, yet the text then
    // starts with a quote and parses as 0. &HFFFF is 65535 and narrows to -1.
    const Case cases[] = {
        {"commas", "1,2,3", {1, 2, 3}},
        {"spaces", "1 2 3", {1, 2, 3}},
        {"tabs and runs of blanks", "\t1 \t 2  3", {1, 2, 3}},
        {"CR LF lines", "1\r\n2\r\n3\r\n", {1, 2, 3}},
        {"LF lines", "1\n2\n3\n", {1, 2, 3}},
        {"mixed separators", "1, 2\n3", {1, 2, 3}},
        {"blank then comma is one separator", "1 ,2 ,3", {1, 2, 3}},
        {"empty line", "1\r\n\r\n2\r\n", {1, 0, 2}},
        {"two commas", "1,,2", {1, 0, 2}},
        {"comma then line end", "1,\r\n2", {1, 0, 2}},
        {"line of blanks", "1\r\n   \r\n2", {1, 0, 2}},
        {"blank before line end starts an empty value", "1 \r\n2", {1, 0, 2}},
        {"lone CR stays inside the value", "1\r2\r\n3", {1, 3, untouched}},
        {"quoted number", "\"8\",2,3", {0, 2, 3}},
        {"comma inside quotes", "\"1,2\",3", {0, 3, untouched}},
        {"fractions truncate", "2.9,-2.9,-0.5", {2, -2, 0}},
        {"prefixed forms", "&H8,&o17,&HFFFF", {8, 15, -1}},
        {"leading blanks and trailing text", "  12abc,1e5,abc", {12, 1, 0}},
        {"16-bit narrowing", "70000,40000,105536", {4464, -25536, -25536}},
        {"no line end after the last value", "1\r\n2\r\n3", {1, 2, 3}},
        {"too few values", "7\r\n", {7, untouched, untouched}},
        {"empty file", "", {untouched, untouched, untouched}},
        {"CR as the last byte", "5\r", {5, untouched, untouched}},
        {"blank as the last byte", "5 ", {5, untouched, untouched}},
        {"NUL ends a value",
         std::string("4\0"
                     "6,7",
                     5),
         {4, 6, 7}},
    };
    TempWorkDir dir;
    for (const Case& c : cases) {
        WriteFile("values.txt", c.bytes);
        EXPECT_EQ(ReadThree("values.txt"), c.expected) << c.name;
    }
}

TEST(ReadFileValues, SeveralTargetsInOneRequest) {
    TempWorkDir dir;
    WriteFile("values.txt", "1,2\r\n");
    Values v;
    OpenFileNumber("values.txt", 1);
    // One request fills its targets in order; the file ends after two values, so the third keeps
    // its marker.
    ReadFileValues(1, {v.a, v.b, v.c});
    CloseFileNumber(1);
    EXPECT_EQ(v, (Values{1, 2, untouched}));
}

TEST(ReadFileValues, MissingFileLeavesTargetsAndFreesTheNumber) {
    TempWorkDir dir;
    EXPECT_EQ(ReadThree("setup.txt"), Values{});
    EXPECT_EQ(fileTable[0], nullptr);
}

TEST(ReadFileValues, BackslashPathsReachSubfolders) {
    TempWorkDir dir;
    WriteFile("conf/values.txt", "9");
    EXPECT_EQ(ReadThree("conf\\values.txt"), (Values{9, untouched, untouched}));
}

TEST(ParseNumber, Forms) {
    struct Case {
        const char* text;
        double value;
    };
    // Parsing stops at the first character that does not fit, and what came before counts: "12abc"
    // is 12, and "1e3" is 1 because exponents are not recognised. With no valid digit after the
    // prefix the result is 0, as for "&O8". Prefix letters work in either case.
    const Case cases[] = {
        {"8", 8},
        {"+8", 8},
        {"-12.25", -12.25},
        {" \t42", 42},
        {"0.1", 0.1},
        {"3.", 3},
        {".5", 0.5},
        {"1e3", 1},
        {"12abc", 12},
        {"1 2", 1},
        {"&H8", 8},
        {"&hff", 255},
        {"&HFFFF", 65535},
        {"&HFFFFFFFF", 4294967295.0},
        {"&HG", 0},
        {"&O17", 15},
        {"&o777", 511},
        {"&O8", 0},
        {"&X10", 0},
        {"&", 0},
        {"&H-1", 0},
        {"abc", 0},
        {"", 0},
        {"\"5\"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(ParseNumber, SumsInItsOwnOrder) {
    // Fraction digits are added one by one, so the result is not the nearest double of the text.
    EXPECT_EQ(ParseNumber("0.1234567"), 0.12345670000000002);
    EXPECT_NE(ParseNumber("0.1234567"), 0.1234567);
    // Beyond 16 hexadecimal digits the place weight has left 64 bits and adds nothing.
    EXPECT_EQ(ParseNumber("&H1FFFFFFFFFFFFFFFF"), ParseNumber("&HFFFFFFFFFFFFFFFF"));
}

TEST(ParseNumber, LoneMinusIsNegativeZero) {
    const double value = ParseNumber("-");
    EXPECT_EQ(value, 0);
    // Negative zero compares equal to 0, so only the sign bit can show the difference.
    EXPECT_TRUE(std::signbit(value));
    EXPECT_FALSE(std::signbit(ParseNumber("x")));
}
