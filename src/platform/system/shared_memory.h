// Memory another process on this machine may map, by its id: System V shared memory, which the X
// server reads frames from (MIT-SHM) without a copy through the socket.
#pragma once

#include <cstddef>
#include <optional>

namespace platform {

class SharedMemory {
  public:
    // bytes of zeroes, readable and writable by this user only; none where the system refuses.
    // The segment is marked for removal at once: Linux lets other processes map it until the last
    // one unmaps it, and nothing is left behind however the game ends.
    static std::optional<SharedMemory> Make(std::size_t bytes);
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory();

    void* Address() const { return address; }
    std::size_t Size() const { return size; }
    // No other segment has this id while this one is mapped here.
    int Id() const { return id; }

  private:
    SharedMemory(int id, void* address, std::size_t size) : id(id), address(address), size(size) {}

    int id = -1;
    void* address = nullptr;
    std::size_t size = 0;
};

}  // namespace platform
