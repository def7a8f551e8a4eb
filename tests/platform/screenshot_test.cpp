/*
 * Follows a screenshot from the choice of its folder to the finished PNG. The folder comes from
 * the text of user-dirs.dirs, found through HOME and XDG_CONFIG_HOME; the file name comes from the
 * time and a number that goes up while names are taken; the picture is read back with SDL_image
 * and compared pixel by pixel. The tests work on real files in temporary folders, and those that
 * need a time take it from Moment, so the names can be written out in full.
 */
#include "platform/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using platform::PicturesDirOfUserDirs;
using testing_support::ReadFile;
using testing_support::ScopedVariable;
using testing_support::TempWorkDir;
using testing_support::WriteFile;

TEST(Screenshot, ThePicturesFolderOfUserDirs) {
    const struct {
        const char* name;
        // A std::string and not a plain pointer, because the binary row starts with a zero byte
        // and gives its length, 7, to keep what follows.
        std::string userDirs;
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"as xdg-user-dirs writes it",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
         "/home/p/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
        {"blanks around the equals sign", "  XDG_PICTURES_DIR = \"$HOME/Pics\"", "/home/p/Pics"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME\"", "/home/p"},
        {"escaped characters", R"(XDG_PICTURES_DIR="$HOME/my \"shots\" \$x")",
         "/home/p/my \"shots\" $x"},
        {"the last line wins", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n",
         "/home/p/b"},
        {"a later line that is not understood leaves the earlier",
         "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"b\"\n", "/home/p/a"},
        {"a relative path", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
        {"another variable", "XDG_PICTURES_DIR=\"$XDG_DATA_HOME/p\"", std::nullopt},
        {"$HOME run into a name", "XDG_PICTURES_DIR=\"$HOMEx/p\"", std::nullopt},
        {"a command", "XDG_PICTURES_DIR=\"`rm -rf ~`\"", std::nullopt},
        {"no quotes", "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
        {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Pictures", std::nullopt},
        {"commented out", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
        {"only other folders", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"a longer name", "XDG_PICTURES_DIRS=\"$HOME/x\"", std::nullopt},
        {"binary", std::string("\0\xFF\x01XDG", 7), std::nullopt},
        {"empty", "", std::nullopt},
    };
    // Home is passed in, so no environment is needed: "$HOME/Bilder" gives /home/p/Bilder. No
    // value means that no line was understood, which is different from an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(PicturesDirOfUserDirs(c.userDirs, "/home/p"), c.folder) << c.name;
}

// The environment and the file are changed between calls and each call must answer for the new
// state, so PicturesDir may not remember an earlier answer.
TEST(Screenshot, ThePicturesFolderFollowsHomeAndTheConfigFolder) {
    TempWorkDir dir;
    const std::string home = (dir.Path() / "home").string();
    ScopedVariable homeVariable("HOME", home.c_str());
    {
        ScopedVariable config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(platform::PicturesDir(), home + "/Pictures");  // no user-dirs.dirs
        WriteFile(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
        EXPECT_EQ(platform::PicturesDir(), home + "/Fotos");
    }
    const std::string config = (dir.Path() / "config").string();
    ScopedVariable configVariable("XDG_CONFIG_HOME", config.c_str());
    // The new config folder holds no user-dirs.dirs yet. The answer is the default and not Fotos,
    // so the file under .config is no longer looked at once XDG_CONFIG_HOME is set.
    EXPECT_EQ(platform::PicturesDir(), home + "/Pictures");
    WriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
    EXPECT_EQ(platform::PicturesDir(), "/elsewhere");
    ScopedVariable noHome("HOME", nullptr);
    // Without HOME the answer is empty, even though the config folder is still set and its file
    // names an absolute path.
    EXPECT_EQ(platform::PicturesDir(), "");
}

// tm counts years from 1900 and months from 0, so month 0 is written as 01 and the whole as
// 20260105-070809.
std::tm Moment() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    return time;
}

TEST(Screenshot, NamedByTheSecondAndNeverWrittenOver) {
    // The number 1 is left out of the name; from 2 on it is added at the end.
    EXPECT_EQ(platform::ScreenshotName(Moment(), 1), "vantorbel-20260105-070809.png");
    EXPECT_EQ(platform::ScreenshotName(Moment(), 2), "vantorbel-20260105-070809-2.png");
    EXPECT_EQ(platform::ScreenshotName(Moment(), 13), "vantorbel-20260105-070809-13.png");

    TempWorkDir dir;
    // Another program's file of the first name, and a link of the second's pointing at a file
    // it must not reach.
    WriteFile(dir.Path() / "vantorbel-20260105-070809.png", "theirs");
    // The link's target does not exist, so a check that follows links would take the name for
    // free, and opening it to write could create the target. The name has to count as taken.
    std::filesystem::create_symlink(dir.Path() / "target",
                                    dir.Path() / "vantorbel-20260105-070809-2.png");
    std::vector<std::string> made;
    for (int i = 0; i < 2; ++i) {
        std::filesystem::path path;
        // The open descriptor is the caller's to close, and path receives the name that was
        // chosen. The first round passes over names 1 and 2 and makes 3, the second finds 3 taken
        // and makes 4.
        const int fd = platform::CreateScreenshotFile(dir.Path(), Moment(), path);
        ASSERT_GE(fd, 0);
        close(fd);
        made.push_back(path.filename().string());
    }
    EXPECT_EQ(made, (std::vector<std::string>{"vantorbel-20260105-070809-3.png",
                                              "vantorbel-20260105-070809-4.png"}));
    EXPECT_EQ(ReadFile(dir.Path() / "vantorbel-20260105-070809.png"), "theirs");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "target"));

    std::filesystem::path path;
    // A missing folder is not made here, unlike in WriteScreenshot, and errno is left for the
    // caller to read.
    EXPECT_EQ(platform::CreateScreenshotFile(dir.Path() / "missing", Moment(), path), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(Screenshot, ThePngHoldsEveryPixelOfThePicture) {
    TempWorkDir dir;
    constexpr int width = 37, height = 11;
    std::vector<std::uint32_t> pixels(width * height);
    // The product is cut to 32 bits before the shift, which leaves 24 bits of colour and a zero
    // top byte: pixel 1 is 0x9E3779. Neighbours differ widely, so a shifted row or swapped
    // channels show.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u) >> 8;
    const std::filesystem::path folder = dir.Path() / "new/Pictures";  // made as needed
    ASSERT_TRUE(platform::WriteScreenshot(pixels.data(), width, height, folder, Moment()));
    const std::filesystem::path path = folder / "vantorbel-20260105-070809.png";
    ASSERT_TRUE(std::filesystem::exists(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // This format keeps a pixel in 32 bits as 0x00RRGGBB, the layout of the source, so the values
    // compare directly once the top byte is masked off.
    SDL_Surface* read = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->w, width);
    ASSERT_EQ(read->h, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are found by the pitch, which is in bytes and may be more than width * 4.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(read->pixels) + y * read->pitch);
            wrong += (row[x] & 0xFFFFFF) != pixels[y * width + x];
        }
    SDL_FreeSurface(read);
    EXPECT_EQ(wrong, 0);
}

TEST(Screenshot, AFolderThatCannotTakeItIsSaidInOneLine) {
    TempWorkDir dir;
    WriteFile(dir.Path() / "file", "x");
    const std::uint32_t pixel = 0;
    // A path that runs through a regular file, a folder that takes no new files, and an empty
    // path.
    for (const std::filesystem::path& folder :
         {dir.Path() / "file/Pictures", std::filesystem::path("/proc"), std::filesystem::path()}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::WriteScreenshot(&pixel, 1, 1, folder, Moment())) << folder;
        const std::string said = testing::internal::GetCapturedStderr();
        // Exactly one line break: silence fails as well as a second line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << folder << ": " << said;
    }
}

}  // namespace
