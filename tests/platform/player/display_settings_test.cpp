/*
 * Checks the settings text a player may edit, first as plain strings and then as a file on disk.
 * Parsing gives a choice or nothing, formatting writes text that parses back to the same choice,
 * and editing puts a new choice into text that already parses, leaving the rest of it alone. The
 * file tests go through saving and loading, and count what is said on stderr when a file cannot be
 * used. They make their files in a temporary folder of their own, but the environment variables
 * and the captured stderr belong to the whole process.
 */
#include "platform/player/display_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using platform::DisplayChoice;
using platform::ParseDisplaySettings;
using testing_support::ReadFile;
using testing_support::ScopedVariable;
using testing_support::TempWorkDir;
using testing_support::WriteFile;

// Keys come in either order, and one left out takes its default: factor 1, no fullscreen, sharp
// scaling. So "fullscreen = yes" alone must give {1, true}.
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
        {"whole factors alone", "scaling = whole\n", {1, false, platform::Scaling::whole}},
        {"all three", "scaling=sharp\nfullscreen = yes\nwindow-factor = 3\n", {3, true}},
    };
    for (const auto& c : cases) {
        const std::optional<DisplayChoice> choice = ParseDisplaySettings(c.text);
        // This has to be an ASSERT: it leaves the test when nothing was parsed, before the next
        // line dereferences the optional.
        ASSERT_TRUE(choice.has_value()) << c.name;
        EXPECT_EQ(*choice, c.choice) << c.name;
    }
}

// One bad line spoils the whole text: a good factor followed by an unknown key gives nothing, not
// the factor. The limit is met from both sides, with 17 refused here and 16 read in the test
// above.
TEST(DisplaySettings, AnythingElseIsNotUnderstood) {
    const struct {
        const char* name;
        // A std::string, so that the cases built with a length can hold NUL bytes. "fullscreen =
        // yes" is 16 characters and the length 17 takes in the NUL; a plain literal would end
        // before it and be a valid setting.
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
        {"another scaling", "scaling = smooth\n"},
        {"scaling twice", "scaling = whole\nscaling = sharp\n"},
        {"a comment after the value", "window-factor = 2 # mine\n"},
        {"binary", std::string("window-factor = 2\n\0\x01\xFF\xFE", 22)},
        {"a NUL in a value", std::string("fullscreen = yes\0", 17)},
        {"huge, though every line a comment",
         std::string(platform::maxDisplaySettingsBytes + 1, '#')},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseDisplaySettings(c.text).has_value()) << c.name;
}

TEST(DisplaySettings, WhatIsWrittenReadsBackAsIt) {
    for (const DisplayChoice choice : {DisplayChoice{1, false}, DisplayChoice{3, true},
                                       DisplayChoice{platform::maxWindowFactor, false},
                                       DisplayChoice{2, true, platform::Scaling::whole}}) {
        const std::string text = platform::FormatDisplaySettings(choice);
        // An empty optional never equals a choice, so this fails as well when the written text
        // does not parse at all.
        EXPECT_EQ(ParseDisplaySettings(text), choice) << text;
    }
}

// An edit replaces just the value: in "window-factor\t=  4 " the 4 becomes 2, while the tab and
// the blanks stay. A key inside a comment does not count as present. Missing keys are appended
// with the line ends the text already uses, after ending a last line that has none.
TEST(DisplaySettings, AnEditChangesTheTwoValuesAndKeepsEveryOtherByte) {
    // Scaling stays at its default here, so no edited text gains a scaling line.
    const DisplayChoice choice{2, true};
    const struct {
        const char* name;
        std::string text;
        std::string edited;
    } cases[] = {
        {"the player's comments, blanks and layout",
         "# mine\n\n\twindow-factor\t=  4 \n  # fullscreen = no\nfullscreen=no\n# the end\n",
         "# mine\n\n\twindow-factor\t=  2 \n  # fullscreen = no\nfullscreen=yes\n# the end\n"},
        {"a key left out comes at the end", "fullscreen = no\n# mine\n",
         "fullscreen = yes\n# mine\nwindow-factor = 2\n"},
        {"both left out", "# only mine", "# only mine\nwindow-factor = 2\nfullscreen = yes\n"},
        {"empty", "", "window-factor = 2\nfullscreen = yes\n"},
        {"CR LF lines stay so", "# mine\r\nwindow-factor = 1\r\n",
         "# mine\r\nwindow-factor = 2\r\nfullscreen = yes\r\n"},
        {"no last line end", "fullscreen = no", "fullscreen = yes\nwindow-factor = 2\n"},
        {"a longer number is replaced whole", "window-factor = 0016\nfullscreen = yes\n",
         "window-factor = 2\nfullscreen = yes\n"},
        {"the game's own file", platform::FormatDisplaySettings({16, false}),
         platform::FormatDisplaySettings(choice)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::EditDisplaySettings(c.text, choice), c.edited) << c.name;
        // Tests the table too: each expected text must itself read back as the choice.
        EXPECT_EQ(ParseDisplaySettings(c.edited), choice) << c.name;
    }
}

// Scaling is added only when it is not the default, which a file without it reads as; once there,
// it changes as the others do.
TEST(DisplaySettings, AnEditAddsScalingOnlyWhereTheChoiceIsNotTheDefault) {
    const DisplayChoice whole{2, true, platform::Scaling::whole};
    // Scaling is left out and so takes its default, sharp.
    const DisplayChoice sharp{2, true};
    const struct {
        const char* name;
        std::string text;
        DisplayChoice choice;
        // Empty stands for an edit that is refused, not for an empty file.
        std::string edited;
    } cases[] = {
        {"whole, left out", "# mine\nwindow-factor = 2\nfullscreen = yes\n", whole,
         "# mine\nwindow-factor = 2\nfullscreen = yes\nscaling = whole\n"},
        {"sharp, left out", "# mine\nwindow-factor = 2\nfullscreen = yes\n", sharp,
         "# mine\nwindow-factor = 2\nfullscreen = yes\n"},
        {"back to sharp", "scaling = whole # not a comment\n", sharp, ""},
        {"back to sharp, kept", "window-factor = 2\n scaling =  whole\nfullscreen = yes\n", sharp,
         "window-factor = 2\n scaling =  sharp\nfullscreen = yes\n"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> edited = platform::EditDisplaySettings(c.text, c.choice);
        // The refused case is "scaling = whole # not a comment": what follows the value belongs to
        // it, so the text does not parse and there is nothing to edit.
        if (c.edited.empty()) {
            EXPECT_EQ(edited, std::nullopt) << c.name;
            continue;
        }
        EXPECT_EQ(edited, c.edited) << c.name;
        EXPECT_EQ(ParseDisplaySettings(c.edited), c.choice) << c.name;
    }
}

TEST(DisplaySettings, WhatIsNotUnderstoodIsNotEdited) {
    // The last text leaves 10 bytes free. The edit would need a line end, 18 bytes for
    // "window-factor = 2" and 17 for "fullscreen = yes", their line ends included: 36 in all.
    for (const std::string& text : std::vector<std::string>{
             "window-factor = lots\n", "window-factor = 2\nvsync = yes\n", "hello there\n",
             // Fits now, but not with the keys added.
             std::string(platform::maxDisplaySettingsBytes - 10, '#')})
        EXPECT_EQ(platform::EditDisplaySettings(text, {2, true}), std::nullopt) << text;
}

TEST(DisplaySettings, TheFileIsInTheConfigFolderXdgNames) {
    const struct {
        // Null means the variable is unset, which must give the same path as an empty one.
        const char* configHome;
        const char* home;
        // Empty when neither variable gives an absolute folder. HOME is needed only when
        // XDG_CONFIG_HOME is of no use.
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
        // Both variables are given for every case, so the environment the tests run in does not
        // decide the result.
        ScopedVariable config("XDG_CONFIG_HOME", c.configHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(platform::DisplaySettingsPath(), c.path)
            << (c.configHome ? c.configHome : "unset") << ", " << (c.home ? c.home : "unset");
    }
}

TEST(DisplaySettings, SavedWholeIntoAFolderMadeForIt) {
    TempWorkDir dir;
    const std::filesystem::path path = dir.Path() / "config/vantorbel/display.conf";
    // Neither config nor vantorbel exists yet, so the save has to make both folders.
    ASSERT_TRUE(platform::SaveDisplaySettings(path, {2, false}));
    EXPECT_EQ(platform::LoadDisplaySettings(path), (DisplayChoice{2, false}));
    // This time there is a file already, so the save goes over an old one.
    ASSERT_TRUE(platform::SaveDisplaySettings(path, {3, true}));
    EXPECT_EQ(platform::LoadDisplaySettings(path), (DisplayChoice{3, true}));
    // The whole text is compared, so anything left of the first save would show.
    EXPECT_EQ(ReadFile(path), platform::FormatDisplaySettings({3, true}));
    // Nothing beside it: the new file was renamed over the old one.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(path.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator gives its entries in no set order, so without sorting a comparison with
    // a list could fail by chance.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DisplaySettings, ALinkIsFollowedAndTheTargetWrittenWithItsLinesAndMode) {
    TempWorkDir dir;
    const std::filesystem::path folder = dir.Path() / "config/vantorbel";
    const std::filesystem::path path = folder / "display.conf";
    const std::filesystem::path dotfiles = dir.Path() / "dotfiles";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dotfiles / "more");
    // display.conf -> (absolute) dotfiles/display.conf -> (relative) more/display.conf
    std::filesystem::create_symlink(dotfiles / "display.conf", path);
    // A relative link is resolved from the folder that holds it, here dotfiles, and not from the
    // working folder or from where the first link lies.
    std::filesystem::create_symlink("more/display.conf", dotfiles / "display.conf");
    const std::filesystem::path target = dotfiles / "more/display.conf";
    WriteFile(target, "# mine\nwindow-factor = 3\n");
    // Replacing a file by renaming makes a new one, which has the old mode only if the save gives
    // it that.
    std::filesystem::permissions(target, std::filesystem::perms(0640));

    ASSERT_TRUE(platform::SaveDisplaySettings(path, {2, true}));
    // A rename onto the link's own path would replace the link with a plain file, so both links
    // are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::is_symlink(dotfiles / "display.conf"));
    // The comment stays, the factor changes in place and the missing key is added, as in an edit
    // of the text alone.
    EXPECT_EQ(ReadFile(target), "# mine\nwindow-factor = 2\nfullscreen = yes\n");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    // Renamed over the target in its own folder: nothing left beside either.
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"display.conf"});
    EXPECT_EQ(Entries(dotfiles / "more"), std::vector<std::string>{"display.conf"});

    // A link to a file not yet there: the file is made where the link points.
    std::filesystem::remove(target);
    ASSERT_TRUE(platform::SaveDisplaySettings(path, {3, false}));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // With the target gone there are no lines to keep, so the text is the freshly formatted one.
    EXPECT_EQ(ReadFile(target), platform::FormatDisplaySettings({3, false}));
}

// Renaming over a file needs write permission on its folder, not on the file, so a read-only file
// stays as it is only if the save itself heeds the mode.
TEST(DisplaySettings, AFileTheGameMayNotChangeIsLeftAloneWithOneLineARun) {
    const struct {
        const char* name;
        std::string text;
        std::filesystem::perms mode;
        const char* said;
    } cases[] = {
        {"read-only", "window-factor = 3\n", std::filesystem::perms(0444), "read-only"},
        {"not understood", "# mine\nvsync = yes\n", std::filesystem::perms(0644), "not understood"},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        const std::filesystem::path path = dir.Path() / "display.conf";
        WriteFile(path, c.text);
        std::filesystem::permissions(path, c.mode);
        // Capturing begins after the file is set up and ends once the saves are done, so only what
        // they say is counted.
        testing::internal::CaptureStderr();
        // Six refused saves in a row, as from a key pressed again and again, must together say one
        // line.
        for (int press = 0; press < 6; ++press)
            EXPECT_FALSE(platform::SaveDisplaySettings(path, {2, true})) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadFile(path), c.text) << c.name;
        EXPECT_EQ(std::filesystem::status(path).permissions(), c.mode) << c.name;
        // A refused save must not leave a temporary file behind either.
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"display.conf"}) << c.name;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        EXPECT_NE(said.find(path.string() + ": " + c.said), std::string::npos) << said;
    }
}

TEST(DisplaySettings, AFileThatCannotBeUsedGivesTheDefaultsWithOneLine) {
    TempWorkDir dir;
    const std::filesystem::path path = dir.Path() / "display.conf";
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadDisplaySettings(path), DisplayChoice{});  // none: nothing to say
    // Reading the captured text also ends the capture, which must happen before the next one
    // begins.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    WriteFile(path, "window-factor = lots\n");
    testing::internal::CaptureStderr();
    // A text that is not understood gives all the defaults, not a part of what it says.
    EXPECT_EQ(platform::LoadDisplaySettings(path), DisplayChoice{});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.string() + ": not understood"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // a folder in its place cannot be read
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadDisplaySettings(path), DisplayChoice{});
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
}

TEST(DisplaySettings, AFolderThatCannotBeMadeOrWrittenIsSaidOnceARun) {
    TempWorkDir dir;
    // A plain file named config stands where a folder is needed, so the folders below it cannot be
    // made.
    WriteFile(dir.Path() / "config", "a file where the folder should be");
    const std::filesystem::path paths[] = {
        dir.Path() / "config/vantorbel/display.conf",
        "/proc/display.conf",  // a folder nobody may write into, root included
    };
    for (const std::filesystem::path& path : paths) {
        // Each path has a capture of its own and must say its own line, so the notice for the
        // first must not silence the second.
        testing::internal::CaptureStderr();
        // The factor alternates between 2 and 3, so a changed choice does not bring the line
        // again.
        for (int press = 0; press < 6; ++press)
            EXPECT_FALSE(platform::SaveDisplaySettings(path, {2 + press % 2})) << path;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

}  // namespace
