// vantorbel-install-data masks <dir>: writes the sprite masks of the data folder <dir> with the
//   game's own loading code, as its first start would, so that an installed copy never needs it.
// vantorbel-install-data icon <file>: writes the program's icon as a PAM image (RGB_ALPHA).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "game/resources.h"
#include "gfx/asset_catalogue.h"
#include "host/window_host.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/window/messagebox.h"

namespace {

// The window thread owns the back buffer the masks are drawn through, and ends the process when
// asked, so every way out goes through ExitProcess.
[[noreturn]] void WriteMasks(const char* dir) {
    std::error_code error;
    std::filesystem::current_path(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot enter %s: %s\n", dir, error.message().c_str());
        platform::ExitProcess(1);
    }
    std::thread(WindowThread).detach();
    while (windowReady.load() != 1) platform::Sleep(20);
    platform::ForgetShownErrorBoxes();
    LoadAssets();
    // Each failure has already gone to standard error with its box.
    platform::ExitProcess(platform::ShownErrorBoxes().empty() ? 0 : 1);
}

int WriteIcon(const char* path) {
    const platform::IconImage icon = LoadIconResource(gameIconResource);
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                 icon.width, icon.height);
    for (int i = 0; i < icon.width * icon.height; ++i) {
        const std::uint32_t argb = icon.pixels[i];
        const unsigned char rgba[] = {
            static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
            static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)};
        std::fwrite(rgba, sizeof rgba, 1, out);
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "masks") WriteMasks(argv[2]);
    if (mode == "icon") return WriteIcon(argv[2]);
    std::fprintf(stderr, "usage: %s masks <data dir> | icon <file.pam>\n", argv[0]);
    return 2;
}
