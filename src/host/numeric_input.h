// Numbers read from the game's text files: the numbered files the settings are read through, and
// the number syntax shared with the stage reader. Game thread only; nothing here reports a failure.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

inline constexpr int fileNumberCount = 256;

// The open file of each file number 1..256 at index number - 1; null marks a free number and is
// also what a failed open leaves there.
extern std::array<std::FILE*, fileNumberCount> fileTable;

// Opens a backslash path for reading under the given number. A missing file is not an error:
// the reads that follow simply deliver nothing.
void OpenFileNumber(std::string_view path, int number);

// One value for each target in turn, from the file's current position. Values are separated by
// commas, blanks or line ends; a request that meets the end of the file leaves the remaining
// targets as they were.
void ReadFileValues(int number,
                    std::initializer_list<std::reference_wrapper<std::int16_t>> targets);

void CloseFileNumber(int number);

// The number at the start of text: decimal with an optional sign and fraction (no exponent), or
// "&H" hexadecimal / "&O" octal; 0 when there is none.
double ParseNumber(std::string_view text);
