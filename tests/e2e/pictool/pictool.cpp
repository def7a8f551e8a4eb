// Looks at screenshots for the end-to-end tests: binary PPM files as x11tool shot writes them.
//   pictool pixel FILE X Y        the colour there, as rrggbb
//   pictool count FILE RRGGBB     how many pixels have that colour
//   pictool box FILE RRGGBB       "width height x y" of the box around them, or "none"
//   pictool differ A B            how many pixels of two pictures of one size differ
//   pictool enlarge FILE FACTOR WIDTH HEIGHT LEFT TOP OUT
//                                 a black picture of that size with FILE enlarged FACTOR times,
//                                 every pixel a square, its top left corner at LEFT, TOP
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Read and Enlarge fill pixels with exactly width * height entries, and At relies on that.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top

    // Makes no range check, so callers keep x below width and y below height. In a picture 4 wide,
    // (1, 2) is index 2 * 4 + 1 = 9. The cast comes first so that the product is not taken in int.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The next number of a PPM header, past blanks and comments.
std::optional<int> HeaderNumber(const std::string& bytes, std::size_t& at) {
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            // Jumps to the end of the comment, and the ++at below then steps over the newline. A
            // comment without one leaves no number to find.
            at = bytes.find('\n', at);
            if (at == std::string::npos) return std::nullopt;
        } else if (std::isspace(static_cast<unsigned char>(bytes[at])) == 0) {
            break;
        }
        ++at;
    }
    const std::size_t start = at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) != 0) ++at;
    // Six digits at most, so std::stoi stays far from overflow and does not throw. No digit at
    // all, as at a minus sign or the end of the bytes, fails too.
    if (at == start || at - start > 6) return std::nullopt;
    return std::stoi(bytes.substr(start, at - start));
}

std::optional<Ppm> Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A file that cannot be opened gives no bytes and fails here as well. Searching backwards from
    // 0 compares only the start.
    if (bytes.rfind("P6", 0) != 0) return std::nullopt;
    std::size_t at = 2;
    // The three calls move the same position on, so their order is that of the header.
    const auto width = HeaderNumber(bytes, at);
    const auto height = HeaderNumber(bytes, at);
    const auto maxval = HeaderNumber(bytes, at);
    // Only 255 will do, since the loop below reads one byte a channel. A missing maxval also
    // compares unequal to 255.
    if (!width || !height || maxval != 255 || at >= bytes.size()) return std::nullopt;
    ++at;  // the one blank after the header
    Ppm ppm{*width, *height, {}};
    const std::size_t count = static_cast<std::size_t>(ppm.width) * ppm.height;
    // Exactly three bytes a pixel must remain, 18 for 2 by 3, so the loop below needs no bounds
    // check.
    if (bytes.size() - at != count * 3) return std::nullopt;
    ppm.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i, at += 3) {
        // A plain char may be signed: 0xFF would widen to -1 and spill into the other channels.
        const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[at + k]); };
        ppm.pixels.push_back((std::uint32_t{byte(0)} << 16) | (byte(1) << 8) | byte(2));
    }
    return ppm;
}

bool Write(const Ppm& ppm, const std::string& path) {
    std::string bytes =
        "P6\n" + std::to_string(ppm.width) + " " + std::to_string(ppm.height) + "\n255\n";
    for (const std::uint32_t pixel : ppm.pixels) {
        // Each cast keeps the low 8 bits: 0x123456 gives 0x12, 0x34, 0x56.
        bytes += static_cast<char>(pixel >> 16);
        bytes += static_cast<char>(pixel >> 8);
        bytes += static_cast<char>(pixel);
    }
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // Flushing first brings out errors still waiting in the buffer. A file that did not open gives
    // false too.
    return static_cast<bool>(file.flush());
}

std::optional<std::uint32_t> Colour(const std::string& text) {
    // Checked before the conversion, as std::stoul would also take a sign, leading blanks or 0x,
    // and throws when there are no digits.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// Returns the exit status, so a caller can end with it. The message goes to stderr and leaves
// stdout to the answers.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pictool: %s\n", message.c_str());
    return 2;
}

int Pixel(const Ppm& ppm, int x, int y) {
    if (x < 0 || y < 0 || x >= ppm.width || y >= ppm.height) return Fail("no such pixel");
    std::printf("%06x\n", ppm.At(x, y));
    return 0;
}

int Count(const Ppm& ppm, std::uint32_t colour) {
    std::printf("%td\n", std::count(ppm.pixels.begin(), ppm.pixels.end(), colour));
    return 0;
}

int Box(const Ppm& ppm, std::uint32_t colour) {
    // The box starts inside out, so the first match sets all four edges.
    int left = ppm.width, top = ppm.height, right = -1, bottom = -1;
    for (int y = 0; y < ppm.height; ++y) {
        for (int x = 0; x < ppm.width; ++x) {
            if (ppm.At(x, y) != colour) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // right is still -1 only if no pixel matched, as x is never negative.
    if (right < 0) {
        std::printf("none\n");
    } else {
        // Both edges belong to the box: columns 3 to 5 are 5 - 3 + 1 = 3 wide.
        std::printf("%d %d %d %d\n", right - left + 1, bottom - top + 1, left, top);
    }
    return 0;
}

int Differ(const Ppm& a, const Ppm& b) {
    // With equal sizes one index means the same place in both pictures.
    if (a.width != b.width || a.height != b.height) return Fail("the pictures differ in size");
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    std::printf("%zu\n", differing);
    return 0;
}

int Enlarge(const Ppm& ppm, int factor, int width, int height, int left, int top,
            const std::string& out) {
    if (factor < 1 || width < 1 || height < 1) return Fail("no such enlargement");
    // The vector starts out as zeros, which is the black background.
    Ppm large{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    // Only the part that falls on the new picture is drawn, so left and top may be negative. With
    // top -3 and factor 2, y = 0 shows source row 3 / 2 = 1.
    for (int y = std::max(top, 0); y < std::min(top + ppm.height * factor, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + ppm.width * factor, width); ++x) {
            large.pixels[static_cast<std::size_t>(y) * width + x] =
                ppm.At((x - left) / factor, (y - top) / factor);
        }
    }
    return Write(large, out) ? 0 : Fail("cannot write " + out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Fail("no command");
    const std::string& command = args[0];
    const auto number = [&](std::size_t i) { return std::atoi(args[i].c_str()); };
    std::vector<Ppm> pictures;
    // Pictures are read before the command is looked at, so an unreadable file is reported ahead
    // of a wrong command.
    const std::size_t files = command == "differ" ? 2 : 1;
    for (std::size_t i = 1; i <= files && i < args.size(); ++i) {
        auto ppm = Read(args[i]);
        if (!ppm) return Fail("cannot read " + args[i] + " as a binary PPM");
        pictures.push_back(std::move(*ppm));
    }
    // Set only with three arguments, so a colour also means that pictures[0] was read.
    const auto colour = args.size() == 3 ? Colour(args[2]) : std::nullopt;
    if (command == "pixel" && args.size() == 4) return Pixel(pictures[0], number(2), number(3));
    if (command == "count" && colour) return Count(pictures[0], *colour);
    if (command == "box" && colour) return Box(pictures[0], *colour);
    if (command == "differ" && args.size() == 3) return Differ(pictures[0], pictures[1]);
    if (command == "enlarge" && args.size() == 8) {
        return Enlarge(pictures[0], number(2), number(3), number(4), number(5), number(6), args[7]);
    }
    return Fail("usage: pictool pixel|count|box|differ|enlarge ... (see its source)");
}
