// Memory another process on this machine may map, handed over as a descriptor (a memfd): the X
// server (MIT-SHM) and a Wayland compositor (wl_shm) read frames from it without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

class SharedMemory {
  public:
    // bytes of zeroes; none where the system refuses.
    static std::optional<SharedMemory> Make(std::size_t bytes);
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    // Unmapped and closed here; a process that mapped it keeps its mapping.
    ~SharedMemory();

    void* Address() const { return address; }
    std::size_t Size() const { return size; }
    // For as long as this lives; whoever hands it on sends a copy.
    int Descriptor() const { return descriptor; }
    // No other memory of this process has had the same serial.
    std::uint64_t Serial() const { return serial; }

  private:
    SharedMemory(int descriptor, void* address, std::size_t size, std::uint64_t serial)
        : descriptor(descriptor), address(address), size(size), serial(serial) {}

    int descriptor = -1;
    void* address = nullptr;
    std::size_t size = 0;
    std::uint64_t serial = 0;
};

}  // namespace platform
