/*
 * Makes an anonymous memory file, sizes and maps it, and hands both descriptor and mapping to one
 * move-only owner. A move empties its source, and a null address tells the destructor there is
 * nothing to release.
 */
#include "platform/system/shared_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace platform {

namespace {

// Counted up before use, so serials start at 1 and 0 is left to moved-from objects.
std::atomic<std::uint64_t> lastSerial{0};

}  // namespace

std::optional<SharedMemory> SharedMemory::Make(std::size_t bytes) {
    const int descriptor = memfd_create("vantorbel-picture", MFD_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    void* address = MAP_FAILED;
    // A new memfd has no length, so it is sized before mapping; zero bytes fail in mmap.
    if (ftruncate(descriptor, static_cast<off_t>(bytes)) == 0)
        address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (address == MAP_FAILED) {
        close(descriptor);
        return std::nullopt;
    }
    return SharedMemory(descriptor, address, bytes, ++lastSerial);
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)),
      address(std::exchange(other.address, nullptr)),
      size(std::exchange(other.size, 0)),
      serial(std::exchange(other.serial, 0)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        // Takes the old mapping and releases it when this block ends.
        SharedMemory gone(std::move(*this));
        descriptor = std::exchange(other.descriptor, -1);
        address = std::exchange(other.address, nullptr);
        size = std::exchange(other.size, 0);
        serial = std::exchange(other.serial, 0);
    }
    return *this;
}

SharedMemory::~SharedMemory() {
    if (address == nullptr) return;
    munmap(address, size);
    close(descriptor);
}

}  // namespace platform
