#include "platform/player/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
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
    for (const auto& c : cases)
        EXPECT_EQ(PicturesDirOfUserDirs(c.userDirs, "/home/p"), c.folder) << c.name;
}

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
    EXPECT_EQ(platform::PicturesDir(), home + "/Pictures");
    WriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
    EXPECT_EQ(platform::PicturesDir(), "/elsewhere");
    ScopedVariable noHome("HOME", nullptr);
    EXPECT_EQ(platform::PicturesDir(), "");
}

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
    EXPECT_EQ(platform::ScreenshotName(Moment(), 1), "vantorbel-20260105-070809.png");
    EXPECT_EQ(platform::ScreenshotName(Moment(), 2), "vantorbel-20260105-070809-2.png");
    EXPECT_EQ(platform::ScreenshotName(Moment(), 13), "vantorbel-20260105-070809-13.png");

    TempWorkDir dir;
    // Another program's file of the first name, and a link of the second's pointing at a file
    // it must not reach.
    WriteFile(dir.Path() / "vantorbel-20260105-070809.png", "theirs");
    std::filesystem::create_symlink(dir.Path() / "target",
                                    dir.Path() / "vantorbel-20260105-070809-2.png");
    std::vector<std::string> made;
    for (int i = 0; i < 2; ++i) {
        std::filesystem::path path;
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
    EXPECT_EQ(platform::CreateScreenshotFile(dir.Path() / "missing", Moment(), path), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(Screenshot, ThePngHoldsEveryPixelOfThePicture) {
    TempWorkDir dir;
    constexpr int width = 37, height = 11;
    std::vector<std::uint32_t> pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u) >> 8;
    const std::filesystem::path folder = dir.Path() / "new/Pictures";  // made as needed
    ASSERT_TRUE(platform::WriteScreenshot(pixels.data(), width, height, folder, Moment()));
    const std::filesystem::path path = folder / "vantorbel-20260105-070809.png";
    ASSERT_TRUE(std::filesystem::exists(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* read = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->w, width);
    ASSERT_EQ(read->h, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(read->pixels) + y * read->pitch);
            wrong += (row[x] & 0xFFFFFF) != pixels[y * width + x];
        }
    SDL_FreeSurface(read);
    EXPECT_EQ(wrong, 0);
}

// As 25 presses of F12 meet them: each folder's failure is one line, and every press goes on.
TEST(Screenshot, AFolderThatCannotTakeItIsSaidOnceARun) {
    TempWorkDir dir;
    WriteFile(dir.Path() / "file", "x");
    const std::uint32_t pixel = 0;
    for (const std::filesystem::path& folder :
         {dir.Path() / "file/Pictures", std::filesystem::path("/proc"), std::filesystem::path()}) {
        testing::internal::CaptureStderr();
        for (int press = 0; press < 25; ++press)
            EXPECT_FALSE(platform::WriteScreenshot(&pixel, 1, 1, folder, Moment())) << folder;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << folder << ": " << said;
    }
}

// libpng's own error jumps back out of the encoding: the file begun is removed, one line says so.
TEST(Screenshot, APictureTheEncoderRefusesLeavesNoFile) {
    TempWorkDir dir;
    constexpr int width = 1'000'001;  // wider than libpng writes
    const std::vector<std::uint32_t> pixels(width);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::WriteScreenshot(pixels.data(), width, 1, dir.Path(), Moment()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The mount the folder lies on: "/" need not be one (in a chroot, say).
std::filesystem::path MountPointOf(const std::filesystem::path& folder) {
    std::filesystem::path at = std::filesystem::canonical(folder);
    struct stat here {
    }, above{};
    while (at.has_relative_path() && stat(at.c_str(), &here) == 0 &&
           stat(at.parent_path().c_str(), &above) == 0 && above.st_dev == here.st_dev)
        at = at.parent_path();
    return at;
}

// A pictures folder on a full file system: a tmpfs of 64 KiB, mounted in a mount namespace of a
// child's own, so that it goes with the child however the child ends. Needs root.
TEST(Screenshot, AFullFolderSaysSoOnceAndKeepsNoPart) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    TempWorkDir dir;
    const std::filesystem::path full = dir.Path() / "full";
    std::filesystem::create_directory(full);
    const std::filesystem::path said = dir.Path() / "said", outcome = dir.Path() / "outcome";
    // Noise: a PNG of it is far larger than the file system.
    constexpr int width = 320, height = 240;
    std::vector<std::uint32_t> pixels(width * height);
    std::uint32_t state = 1;
    for (std::uint32_t& pixel : pixels) pixel = (state = state * 1664525u + 1013904223u) >> 8;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, MountPointOf(full).c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) !=
                0 ||
            mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(2);
        const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, STDERR_FILENO) < 0) _exit(3);
        std::string result;
        for (int press = 0; press < 3; ++press)
            result += platform::WriteScreenshot(pixels.data(), width, height, full, Moment())
                          ? "written "
                          : "refused ";
        result += std::to_string(std::distance(std::filesystem::directory_iterator(full),
                                               std::filesystem::directory_iterator()));
        WriteFile(outcome, result);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(outcome), "refused refused refused 0");  // no partial file left
    EXPECT_EQ(ReadFile(said),
              "vantorbel: no screenshot in " + full.string() + ": No space left on device\n");
}

}  // namespace
