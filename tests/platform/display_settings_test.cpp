/*
 * Checks how display choices pass between text, the DisplayChoice struct and a file on disk.
 * Tables of texts go through ParseDisplaySettings, whose empty optional rejects the text as a
 * whole, and FormatDisplaySettings is held to be its inverse. The file tests save and load inside
 * a temporary folder and capture stderr, because loading answers trouble with default values plus
 * a message, while saving returns false.
 */
#include "platform/display_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace {

using platform::DisplayChoice;
using platform::ParseDisplaySettings;
using testing_support::ReadFile;
using testing_support::ScopedVariable;
using testing_support::TempWorkDir;
using testing_support::WriteFile;

// A key left out keeps its default, and the rows show the defaults to be factor 1 and not
// fullscreen. A line behind # counts as left out: the fourth text has fullscreen = yes in a
// comment and still expects false.
TEST(DisplaySettings, ReadsWhatAPlayerWrites) {
    const struct {
        const char* name;
        std::string text;
        DisplayChoice choice;
    } cases[] = {
        {"empty", "", {}},
        {"both", "window-factor = 2\nfullscreen = yes\n", {2, true}},
        {"either order, no blanks, no last line end", "fullscreen=no\nwindow-factor=3", {3, false}},
        {"comments, blank lines, tabs and CR LF",
         "# mine\r\n\r\n\twindow-factor\t=  4 \r\n  # fullscreen = yes\r\n",
         {4, false}},
        {"one key, the other default", "fullscreen = yes\n", {1, true}},
        {"leading zeros", "window-factor = 0016\n", {16, false}},
        {"a factor larger than any screen takes is left to the screen",
         "window-factor = 9",
         {9, false}},
    };
    for (const auto& c : cases) {
        const std::optional<DisplayChoice> choice = ParseDisplaySettings(c.text);
        // ASSERT leaves the test here, since the next line dereferences the optional.
        ASSERT_TRUE(choice.has_value()) << c.name;
        EXPECT_EQ(*choice, c.choice) << c.name;
    }
}

// One bad line rejects the good ones with it: a valid factor followed by vsync = yes gives no
// choice at all. With 16 accepted above and 17 refused here, the two tables hold the upper limit
// from both sides. Texts with NUL bytes carry explicit lengths, 22 and 17, because a plain literal
// would end at its first NUL.
TEST(DisplaySettings, AnythingElseIsNotUnderstood) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", "hello there\n"},
        {"a line without a value", "window-factor\n"},
        {"factor 0", "window-factor = 0\n"},
        {"a negative factor", "window-factor = -2\n"},
        {"beyond the largest", "window-factor = 17\n"},
        {"a huge factor", "window-factor = 99999999999999999999\n"},
        {"a factor with a sign", "window-factor = +2\n"},
        {"a fraction", "window-factor = 2.5\n"},
        {"no factor at all", "window-factor =\n"},
        {"words after it", "window-factor = 2 please\n"},
        {"another truth", "fullscreen = true\n"},
        {"letter case", "Fullscreen = yes\n"},
        {"a key twice", "window-factor = 2\nwindow-factor = 3\n"},
        {"the same value twice", "fullscreen = no\nfullscreen = no\n"},
        {"an unknown key", "window-factor = 2\nvsync = yes\n"},
        {"a comment after the value", "window-factor = 2 # mine\n"},
        {"binary", std::string("window-factor = 2\n\0\x01\xFF\xFE", 22)},
        {"a NUL in a value", std::string("fullscreen = yes\0", 17)},
        {"huge, though every line a comment",
         std::string(platform::maxDisplaySettingsBytes + 1, '#')},
    };
    // The last text would pass as a comment if it were shorter, so it tests the size limit, which
    // it exceeds by one byte.
    for (const auto& c : cases) EXPECT_FALSE(ParseDisplaySettings(c.text).has_value()) << c.name;
}

TEST(DisplaySettings, WhatIsWrittenReadsBackAsIt) {
    for (const DisplayChoice choice : {DisplayChoice{1, false}, DisplayChoice{3, true},
                                       DisplayChoice{platform::maxWindowFactor, false}}) {
        const std::string text = platform::FormatDisplaySettings(choice);
        // An empty optional is unequal to any plain value, so a text that the parser refuses fails
        // here too.
        EXPECT_EQ(ParseDisplaySettings(text), choice) << text;
    }
}

// An empty or relative XDG_CONFIG_HOME falls back to .config under HOME. When neither variable
// gives an absolute folder the result is an empty path, which callers must take as having no place
// for the file.
TEST(DisplaySettings, TheFileIsInTheConfigFolderXdgNames) {
    const struct {
        const char* configHome;
        const char* home;
        const char* path;
    } cases[] = {
        {"/c", "/h", "/c/vantorbel/display.conf"},
        {nullptr, "/h", "/h/.config/vantorbel/display.conf"},
        {"", "/h", "/h/.config/vantorbel/display.conf"},
        {"relative", "/h", "/h/.config/vantorbel/display.conf"},  // ignored, as XDG says
        {"/c", nullptr, "/c/vantorbel/display.conf"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        // A null stands for an unset variable. Both are put in place before the call, as the path
        // depends on the pair.
        ScopedVariable config("XDG_CONFIG_HOME", c.configHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(platform::DisplaySettingsPath(), c.path)
            << (c.configHome ? c.configHome : "unset") << ", " << (c.home ? c.home : "unset");
    }
}

// Neither config nor vantorbel exists at first, so the first save has to create both levels. The
// second save replaces an existing file, and the different values prove that the load does not
// return the earlier ones.
TEST(DisplaySettings, SavedWholeIntoAFolderMadeForIt) {
    TempWorkDir dir;
    const std::filesystem::path path = dir.Path() / "config/vantorbel/display.conf";
    ASSERT_TRUE(platform::SaveDisplaySettings(path, {2, false}));
    EXPECT_EQ(platform::LoadDisplaySettings(path), (DisplayChoice{2, false}));
    ASSERT_TRUE(platform::SaveDisplaySettings(path, {3, true}));
    EXPECT_EQ(platform::LoadDisplaySettings(path), (DisplayChoice{3, true}));
    EXPECT_EQ(ReadFile(path), platform::FormatDisplaySettings({3, true}));
    // Nothing beside it: the new file was renamed over the old one.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(path.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(DisplaySettings, AFileThatCannotBeUsedGivesTheDefaultsWithOneLine) {
    TempWorkDir dir;
    const std::filesystem::path path = dir.Path() / "display.conf";
    // Captures come in pairs: gtest permits one stderr capture at a time, so each must be
    // collected before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadDisplaySettings(path), DisplayChoice{});  // none: nothing to say
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    WriteFile(path, "window-factor = lots\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadDisplaySettings(path), DisplayChoice{});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.string() + ": not understood"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    std::filesystem::remove(path);
    // The file has to go first, as create_directory fails where a regular file has the name.
    std::filesystem::create_directory(path);  // a folder in its place cannot be read
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadDisplaySettings(path), DisplayChoice{});
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
}

TEST(DisplaySettings, AFolderThatCannotBeMadeOrWrittenIsSaidOnce) {
    TempWorkDir dir;
    // With a regular file named config, no folder can be created below it, whatever the
    // permissions.
    WriteFile(dir.Path() / "config", "a file where the folder should be");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::SaveDisplaySettings(dir.Path() / "config/vantorbel/display.conf", {2}));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A folder nobody may write into, root included.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::SaveDisplaySettings("/proc/display.conf", {2}));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
