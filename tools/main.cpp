// vantorbel-content <data dir> [<icon include file>]: writes the game's data folder and, when
//   asked, the icon pixels that the program embeds.
// vantorbel-content --preview <dir>: writes section1.bmp .. section5.bmp, views of the stage
//   with the sprites on it, and section1-all.bmp .. section5-all.bmp, each section whole.
#include <cstdio>
#include <fstream>
#include <string>

#include "content/content.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--preview") {
        for (int section = 1; section <= 5; ++section) {
            const std::filesystem::path dir = argv[2];
            const std::string name = "section" + std::to_string(section);
            if (!content::SaveBitmap(content::SectionPreview(section), dir / (name + ".bmp")) ||
                !content::SaveBitmap(content::SectionImage(section), dir / (name + "-all.bmp"))) {
                std::fprintf(stderr, "cannot write into %s\n", argv[2]);
                return 1;
            }
        }
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <data dir> [<icon include file>] | --preview <dir>\n",
                     argv[0]);
        return 2;
    }
    const auto failed = content::WriteContent(argv[1]);
    for (const auto& path : failed) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    if (argc == 3) {
        std::ofstream icon(argv[2], std::ios::binary | std::ios::trunc);
        icon << content::IconInclude();
        if (!icon.flush()) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return failed.empty() ? 0 : 1;
}
