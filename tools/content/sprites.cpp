#include "content/sprites.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/font.h"
#include "content/random.h"

namespace content {
namespace {

const std::vector<PaletteEntry> shipPalette = {
    {'o', inkColor}, {'w', 0xF0F4F8}, {'l', 0xB8C0D0}, {'g', 0x7880A0},
    {'d', 0x485070}, {'r', 0xE83838}, {'R', 0x982020}, {'b', 0x3890F0},
    {'B', 0x1C4890}, {'c', 0xB0E8FF}, {'y', 0xFFE860}, {'f', 0xFF8C20},
};

// Left half of the ship, mirrored into the right half: it flies up the screen, nose at the top
// centre, twin engines burning at the bottom.
constexpr std::string_view shipLeftHalf = R"(
...............o
..............ow
..............ow
.............owl
.............owl
.............owc
............owcb
............owbb
............olbB
............olBB
............olgB
...........oolgg
..........owwlgg
.........owwllgd
........owwllggd
.......owwllgggd
......owwllggrgd
.....owwllggrrgd
....owwllgggrggd
...owwllggggrggd
..owwllgggggrggd
.orrllggggddrggd
.oRRddddddooolgd
..ooooooooo.olgd
...........olggd
.........oolwggd
........owwlggdd
.......owllggddo
.......ooooodd..
............fy..
............fy..
.............f..
)";

std::string Mirrored(std::string_view leftHalf) {
    std::string rows;
    std::size_t start = 0;
    while (start < leftHalf.size()) {
        auto end = leftHalf.find('\n', start);
        if (end == std::string_view::npos) end = leftHalf.size();
        const std::string half(leftHalf.substr(start, end - start));
        if (!half.empty()) rows += half + std::string(half.rbegin(), half.rend()) + '\n';
        start = end + 1;
    }
    return rows;
}

constexpr double pi = std::numbers::pi;

// The sight: a ring with four ticks and a centre point, in a colour that stands out on sea,
// sand, grass and forest alike, with a dark rim.
Image SightSprite() {
    Image image(32, 32);
    const std::uint32_t ring = 0x80FF60;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0);
            if (d >= 9.0 && d <= 11.0) image.Set(x, y, ring);
        }
    for (int i = 3; i < 8; ++i) {
        for (int w = 15; w <= 16; ++w) {
            image.Set(w, i, ring);
            image.Set(w, 31 - i, ring);
            image.Set(i, w, ring);
            image.Set(31 - i, w, ring);
        }
    }
    FillRect(image, 15, 15, 2, 2, 0xFFFFFF);
    Outline(image, inkColor);
    return image;
}

// The drop marker: a red cross where the bomb will land.
Image DropMarkerSprite() {
    Image image(32, 32);
    for (int i = 9; i < 23; ++i) {
        image.Set(i, i, 0xFF4030);
        image.Set(i + 1, i, 0xFF4030);
        image.Set(31 - i, i, 0xFF4030);
        image.Set(30 - i, i, 0xFF4030);
    }
    FillRect(image, 15, 15, 2, 2, 0xFFE0A0);
    Outline(image, inkColor);
    return image;
}

// "PLEASE WAIT" on a small panel, shown while loading and while the speed is measured.
Image WaitingSprite() {
    const Image text = Scale(RenderText("PLEASE WAIT", 0xFFE860), 3);
    Image panel(text.width + 24, text.height + 20, 0x1C2A48);
    FillRect(panel, 0, 0, panel.width, 2, 0x8CA8E0);
    FillRect(panel, 0, panel.height - 2, panel.width, 2, 0x8CA8E0);
    FillRect(panel, 0, 0, 2, panel.height, 0x8CA8E0);
    FillRect(panel, panel.width - 2, 0, 2, panel.height, 0x8CA8E0);
    Image shadow(text.width, text.height);
    for (std::size_t i = 0; i < text.pixels.size(); ++i)
        if (text.pixels[i] != 0) shadow.pixels[i] = 0x0C1424;
    Overlay(panel, shadow, 14, 12);
    Overlay(panel, text, 12, 10);
    return panel;
}

// The shot: a narrow bolt centred in its 32 × 32 square, bright core, warm edges.
Image ShotSprite() {
    Image image(32, 32);
    FillRect(image, 14, 2, 4, 16, 0xFF9828);
    FillRect(image, 15, 0, 2, 20, 0xFFE860);
    FillRect(image, 15, 3, 2, 12, 0xFFFFF0);
    Outline(image, inkColor);
    return image;
}

// The bomb seen from above, smaller as it nears the ground.
Image BombSprite(double radius) {
    Image image(32, 32);
    const double finLength = radius * 1.6;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            const bool fin = (std::abs(dx) < 1.0 && std::abs(dy) < finLength) ||
                             (std::abs(dy) < 1.0 && std::abs(dx) < finLength);
            if (fin) image.Set(x, y, 0x707880);
        }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            const double d = std::hypot(dx, dy);
            if (d > radius) continue;
            const double light = std::clamp(1.0 - (dx + dy + radius) / (3.0 * radius), 0.0, 1.0);
            image.Set(x, y, Mix(0xA03010, 0xFFB050, light));
        }
    image.Set(15 - static_cast<int>(radius / 3), 15 - static_cast<int>(radius / 3), 0xFFF0D0);
    Outline(image, inkColor);
    return image;
}

// A burst of fire with a ragged rim; smoke specks around the larger ones.
Image BlastSprite(int size, std::uint64_t seed, bool smoke) {
    Image image(size, size);
    Random random(seed);
    const double p1 = random.Unit() * 2 * pi, p2 = random.Unit() * 2 * pi;
    const double p3 = random.Unit() * 2 * pi;
    const double radius = size * 0.44, centre = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            const double angle = std::atan2(dy, dx);
            const double rim =
                radius * (0.78 + 0.12 * std::sin(5 * angle + p1) + 0.07 * std::sin(9 * angle + p2) +
                          0.04 * std::sin(14 * angle + p3));
            const double t = std::hypot(dx, dy) / rim + 0.12 * (HashUnit(x, y, seed) - 0.5);
            std::uint32_t rgb = 0;
            if (t < 0.28)
                rgb = 0xFFFCE0;
            else if (t < 0.5)
                rgb = 0xFFE050;
            else if (t < 0.72)
                rgb = 0xFF9020;
            else if (t < 0.9)
                rgb = 0xD84018;
            else if (t < 1.0)
                rgb = 0x802010;
            else if (smoke && t < 1.22 && HashUnit(x, y, seed + 1) < 0.45)
                rgb = HashUnit(x, y, seed + 2) < 0.5 ? 0x585450 : 0x383430;
            if (rgb != 0) image.Set(x, y, rgb);
        }
    return image;
}

// What is left of a part of the large target: rubble, still glowing (frame 1) or burnt out.
Image RubbleSprite(std::uint64_t seed, bool glowing) {
    Image image(32, 32);
    Random random(seed);
    for (int i = 0; i < 26; ++i) {
        const int w = 3 + random.Below(6), h = 3 + random.Below(5);
        const int x = 3 + random.Below(26 - w), y = 3 + random.Below(26 - h);
        const std::uint32_t stone = Mix(0x3C3A38, 0x807870, random.Unit());
        FillRect(image, x, y, w, h, stone);
        FillRect(image, x, y + h - 1, w, 1, Shade(stone, 0.6));
    }
    if (glowing)
        for (int i = 0; i < 14; ++i) {
            // Drawn colour first, then row, then column: the order the committed sprites have.
            const std::uint32_t ember = random.Below(2) ? 0xFF8020 : 0xFFD040;
            const int y = 5 + random.Below(22);
            const int x = 5 + random.Below(22);
            image.Set(x, y, ember);
        }
    Outline(image, inkColor);
    return image;
}

// An airborne target: a drone with a glowing eye, flying down at the player.
Image DroneSprite() {
    Image image(32, 32);
    FillEllipse(image, 16, 14, 13, 7, 0x585070);
    FillEllipse(image, 16, 13, 11, 5, 0x8878A8);
    FillEllipse(image, 16, 12, 6, 3, 0xB8A8D8);
    FillEllipse(image, 16, 17, 3.5, 3.5, 0xFF3828);
    image.Set(15, 16, 0xFFD0A0);
    for (int x : {6, 26}) FillRect(image, x - 1, 18, 2, 6, 0x585070);
    Outline(image, inkColor);
    return image;
}

// A gun turret on a concrete pad, its barrel pointing down the screen.
Image TurretSprite(std::uint32_t dome) {
    Image image(32, 32);
    FillRect(image, 4, 4, 24, 24, 0x807C74);
    FillRect(image, 4, 4, 24, 2, 0xA8A49C);
    FillRect(image, 4, 26, 24, 2, 0x5C5850);
    FillRect(image, 14, 16, 4, 14, 0x383C40);
    FillEllipse(image, 16, 15, 8, 8, Shade(dome, 0.7));
    FillEllipse(image, 15, 14, 6.5, 6.5, dome);
    FillEllipse(image, 13, 12, 2, 2, Shade(dome, 1.4));
    Outline(image, inkColor);
    return image;
}

// The large target: an armoured platform of 168 × 168 with four pads for its parts and a core at
// its centre (84, 84), shut (state 1), open and glowing (2) or burnt out (3).
Image FortressCoreSprite(int state) {
    constexpr int size = 168;
    constexpr double centre = size / 2.0;
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = std::abs(x + 0.5 - centre), dy = std::abs(y + 0.5 - centre);
            if (dx + dy > 1.35 * centre || dx > centre - 2 || dy > centre - 2) continue;
            const bool seam = (x % 24 == 0) || (y % 24 == 0);
            image.Set(x, y,
                      seam ? 0x58606A : Mix(0x7C8490, 0x949CA8, HashUnit(x / 6, y / 6, 1500)));
        }
    for (const double pad : {34.0, 134.0})
        for (const double other : {34.0, 134.0}) FillEllipse(image, pad, other, 20, 20, 0x4A5058);
    FillEllipse(image, centre, centre, 26, 26, 0x3C424A);
    if (state == 1) {
        FillEllipse(image, centre, centre, 18, 18, 0x9AA4B4);
        FillRect(image, 66, 83, 36, 2, 0x5A6270);
        FillRect(image, 83, 66, 2, 36, 0x5A6270);
    } else if (state == 2) {
        FillEllipse(image, centre, centre, 18, 18, 0xC02818);
        FillEllipse(image, centre, centre, 12, 12, 0xFF8820);
        FillEllipse(image, centre, centre, 6, 6, 0xFFF0A0);
    } else {
        FillEllipse(image, centre, centre, 22, 22, 0x302C28);
        Overlay(image, RubbleSprite(1503, false), 68, 68);
    }
    Outline(image, inkColor);
    return image;
}

// A picture and its mask: the mask black under the ink, white around it.
void AddWithMask(std::vector<NamedImage>& out, const std::string& path, const std::string& maskPath,
                 Image image) {
    out.push_back({maskPath, MaskOf(image)});
    out.push_back({path, std::move(image)});
}

Image LabelPicture(std::string_view text) {
    const Image label = Scale(RenderText(text, 0xF0F0F0), 2);
    Image picture(label.width + 8, label.height + 8);
    Image rim = label;
    Outline(rim, 0xC03020);
    Overlay(picture, rim, 4, 4);
    return picture;
}

}  // namespace

std::string SpritePath(int type, int frame) {
    return "bmp/chr" + std::to_string(type / 10) + std::to_string(type % 10) + "-" +
           std::to_string(frame) + ".bmp";
}

Image ShipSprite() {
    return ParseArt(Mirrored(shipLeftHalf), shipPalette);
}

std::vector<NamedImage> SpriteImages() {
    std::vector<NamedImage> sprites;
    // Targets, ready for a stage that places them: a drone in the air, a turret on the ground
    // (of the type whose kills the rules count), the large target in its three states and its
    // parts.
    sprites.push_back({SpritePath(airTargetType, 1), DroneSprite()});
    sprites.push_back({SpritePath(turretType, 1), TurretSprite(0x6C8C50)});
    for (int state = 1; state <= 3; ++state)
        sprites.push_back({SpritePath(largeTargetType, state), FortressCoreSprite(state)});
    sprites.push_back({SpritePath(largeTargetPartType, 1), TurretSprite(0xA06848)});
    sprites.push_back({SpritePath(destroyedPartType, 1), RubbleSprite(2001, true)});
    sprites.push_back({SpritePath(destroyedPartType, 5), RubbleSprite(2005, false)});
    sprites.push_back({SpritePath(groundBlastType, 1), BlastSprite(64, 2301, true)});
    sprites.push_back({SpritePath(shipType, shipFrame), ShipSprite()});
    sprites.push_back({SpritePath(shipType, sightFrame), SightSprite()});
    sprites.push_back({SpritePath(shipType, dropMarkerFrame), DropMarkerSprite()});
    sprites.push_back({SpritePath(shipType, waitingSymbolFrame), WaitingSprite()});
    sprites.push_back({SpritePath(shotBlastType, 1), BlastSprite(32, 2701, false)});
    // The shot, then the bomb as it falls away from the ship.
    sprites.push_back({SpritePath(shotType, 1), ShotSprite()});
    sprites.push_back({SpritePath(shotType, 2), BombSprite(6.0)});
    sprites.push_back({SpritePath(shotType, 3), BombSprite(4.5)});
    sprites.push_back({SpritePath(shotType, 4), BombSprite(3.0)});
    std::sort(sprites.begin(), sprites.end(),
              [](const NamedImage& a, const NamedImage& b) { return a.path < b.path; });
    return sprites;
}

std::vector<NamedImage> SinglePictures() {
    std::vector<NamedImage> pictures;
    for (int n = 0; n <= 9; ++n) {
        const Image digit = RenderText(std::to_string(n), 0xF8F0C0);
        Image padded(digit.width * 2 + 2, digit.height * 2 + 2);
        Overlay(padded, Scale(digit, 2), 1, 1);
        Outline(padded, 0x803010);
        AddWithMask(pictures, "bmp/" + std::to_string(n) + ".bmp",
                    "bmp/m" + std::to_string(n) + ".bmp", std::move(padded));
    }
    AddWithMask(pictures, "bmp/player.bmp", "bmp/m-player.bmp", LabelPicture("PLAYER"));
    AddWithMask(pictures, "bmp/gameober.bmp", "bmp/m-gameover.bmp", LabelPicture("GAME OVER"));
    return pictures;
}

}  // namespace content
