#include "platform/system/shared_memory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

namespace platform {

std::optional<SharedMemory> SharedMemory::Make(std::size_t bytes) {
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return std::nullopt;
    void* address = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) return std::nullopt;
    return SharedMemory(id, address, bytes);
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : id(std::exchange(other.id, -1)),
      address(std::exchange(other.address, nullptr)),
      size(std::exchange(other.size, 0)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        SharedMemory gone(std::move(*this));
        id = std::exchange(other.id, -1);
        address = std::exchange(other.address, nullptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

SharedMemory::~SharedMemory() {
    if (address != nullptr) shmdt(address);
}

}  // namespace platform
