// setup.txt of arbitrary bytes, read the way the start-up reads it (three single values through
// file number 1), then drained by a request for more values than any settings file holds.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "host/numeric_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::EnterScratchDirectory();
    fuzz_support::WriteInput("setup.txt", data, size);

    std::int16_t unused = 0, requestedDotMove = 0, startSection = 0;
    OpenFileNumber("setup.txt", 1);
    ReadFileValues(1, {unused});
    ReadFileValues(1, {requestedDotMove});
    ReadFileValues(1, {startSection});
    std::int16_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
    ReadFileValues(1, {a, b, c, d, e, f, g, h});
    CloseFileNumber(1);
    return 0;
}
