#include "host/numeric_input.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "host/conversions.h"
#include "platform/system/files.h"

std::array<std::FILE*, fileNumberCount> fileTable{};

namespace {

constexpr int endOfFile = EOF;

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}

// A read that returns no byte: the end of the file, or a failure when the stream says so.
bool ReadFailed(std::FILE* file) {
    return file == nullptr || std::ferror(file) != 0;
}

int ReadByte(std::FILE* file) {
    return file == nullptr ? endOfFile : std::fgetc(file);
}

void PushBack(std::FILE* file, int c) {
    std::ungetc(c, file);
}

enum class TokenEnd { endOfFile, lineEnd, comma, blank, readFailed };

// Collects one token (the ending byte excluded) and says what ended it. A CR followed by LF is a
// line end; a lone CR stays in the token. A CR as the file's last byte ends the token like the end
// of the file, so it is never read again.
TokenEnd CollectToken(std::FILE* file, std::string& token) {
    bool quoted = false;
    for (;;) {
        const int c = ReadByte(file);
        if (c == endOfFile) return ReadFailed(file) ? TokenEnd::readFailed : TokenEnd::endOfFile;
        if (c == '\0' || c == '\n') return TokenEnd::lineEnd;
        if (c == '\r') {
            const int next = ReadByte(file);
            if (next == '\n') return TokenEnd::lineEnd;
            if (next == endOfFile) {
                return ReadFailed(file) ? TokenEnd::readFailed : TokenEnd::endOfFile;
            }
            PushBack(file, next);
            token += '\r';
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ',') return TokenEnd::comma;
        if (!quoted && IsBlank(c)) return TokenEnd::blank;
        token += static_cast<char>(c);
    }
}

// After a token that ended at a blank: the blanks up to the next value, and a comma after them.
void SkipTrailingBlanks(std::FILE* file) {
    int c = ReadByte(file);
    while (IsBlank(c)) c = ReadByte(file);
    if (c != ',' && c != endOfFile) PushBack(file, c);
}

// Digits of base 8 or 16 from the start of upper-case text, summed from the last one with 64-bit
// place weights; digits beyond the 64-bit places add nothing.
double ParseBasedDigits(std::string_view digits, int base) {
    std::size_t count = 0;
    for (; count < digits.size(); ++count) {
        const char c = digits[count];
        const bool octal = c >= '0' && c <= '7';
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (!(base == 8 ? octal : hex)) break;
    }
    double sum = 0;
    std::uint64_t weight = 1;
    for (std::size_t i = count; i-- > 0;) {
        const char c = digits[i];
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        sum += static_cast<double>(digit) * static_cast<double>(weight);
        weight *= static_cast<std::uint64_t>(base);
    }
    return sum;
}

double ParsePrefixed(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() < 2) return 0;
    const std::string_view digits = std::string_view(upper).substr(2);
    if (upper[1] == 'O') return ParseBasedDigits(digits, 8);
    if (upper[1] == 'H') return ParseBasedDigits(digits, 16);
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

double ParseDecimal(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;

    const std::size_t intStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    double sum = 0;
    double weight = 1;
    for (std::size_t i = pos; i-- > intStart;) {
        sum += (text[i] - '0') * weight;
        weight *= 10;
    }

    if (pos < text.size() && text[pos] == '.') {
        double divisor = 10;
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
            sum += (text[pos] - '0') / divisor;
            divisor *= 10;
        }
    }
    return negative ? -sum : sum;
}

}  // namespace

void OpenFileNumber(std::string_view path, int number) {
    fileTable[number - 1] = std::fopen(platform::ResolvePath(path).c_str(), "rb");
}

void ReadFileValues(int number,
                    std::initializer_list<std::reference_wrapper<std::int16_t>> targets) {
    std::FILE* file = fileTable[number - 1];
    for (std::int16_t& target : targets) {
        int c = ReadByte(file);
        while (IsBlank(c)) c = ReadByte(file);
        if (c == endOfFile) return;
        PushBack(file, c);

        std::string token;
        const TokenEnd end = CollectToken(file, token);
        if (end == TokenEnd::readFailed) return;
        if (end == TokenEnd::blank) SkipTrailingBlanks(file);
        target = ToInt16(ParseNumber(token));
    }
}

void CloseFileNumber(int number) {
    std::FILE*& file = fileTable[number - 1];
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

double ParseNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    text.remove_prefix(start);
    if (!text.empty() && text[0] == '&') return ParsePrefixed(text);
    return ParseDecimal(text);
}
