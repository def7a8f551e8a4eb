#include "platform/display/back_buffer_stores.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/raster_core.h"

namespace platform {

namespace {

// What a memory that never held the back buffer lacks.
constexpr PixelRect everything{0, 0, INT32_MAX, INT32_MAX};

// What of stale lies outside overwritten, in up to four bands.
std::vector<PixelRect> Outside(const PixelRect& stale, const PixelRect& overwritten) {
    const PixelRect inner = Intersection(stale, overwritten);
    if (inner.IsEmpty()) return {stale};
    std::vector<PixelRect> bands{
        {stale.left, stale.top, stale.right, inner.top},
        {stale.left, inner.bottom, stale.right, stale.bottom},
        {stale.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, stale.right, inner.bottom},
    };
    std::erase_if(bands, [](const PixelRect& band) { return band.IsEmpty(); });
    return bands;
}

// part of from's pixels into to, rows stored alike.
void CopyPart(const Bitmap& back, const std::uint32_t* from, std::uint32_t* to,
              const PixelRect& part) {
    for (int y = part.top; y < part.bottom; ++y) {
        const std::size_t at = RasterCore::RowStart(back, y) + part.left;
        std::memcpy(to + at, from + at, std::size_t(part.right - part.left) * 4);
    }
}

}  // namespace

void BackBufferStores::Held(const Bitmap& back) {
    const std::uint64_t serial = RasterCore::SharedMemoryOf(back)->Serial();
    if (!IsHeld(serial)) held.push_back(serial);
}

void BackBufferStores::Released(std::uint64_t serial) {
    std::erase(held, serial);
}

bool BackBufferStores::IsHeld(std::uint64_t serial) const {
    return std::find(held.begin(), held.end(), serial) != held.end();
}

BackBufferStores::Spare* BackBufferStores::FreeSpare(std::size_t bytes) {
    for (Spare& spare : spares)
        if (!IsHeld(spare.memory->Serial()) && spare.memory->Size() == bytes) return &spare;
    if (static_cast<int>(spares.size()) + 1 >= maxStores) return nullptr;
    std::optional<SharedMemory> memory = SharedMemory::Make(bytes);
    if (!memory) return nullptr;
    spares.push_back({std::make_unique<SharedMemory>(std::move(*memory)), everything});
    return &spares.back();
}

bool BackBufferStores::BeforeWrite(Bitmap& back, const PixelRect& overwritten) {
    const SharedMemory* leaving = RasterCore::SharedMemoryOf(back);
    if (leaving == nullptr || !IsHeld(leaving->Serial())) return true;
    Spare* spare = FreeSpare(leaving->Size());
    if (spare == nullptr) return false;
    for (const PixelRect& part :
         Outside(Intersection(spare->stale, RasterCore::Inked(back)), overwritten))
        CopyPart(back, static_cast<const std::uint32_t*>(leaving->Address()),
                 static_cast<std::uint32_t*>(spare->memory->Address()), part);
    spare->memory = RasterCore::SwapSharedMemory(back, std::move(spare->memory));
    spare->stale = {};  // the memory left holds the back buffer as it was before this write
    return true;
}

void BackBufferStores::AfterWrite(const PixelRect& area) {
    for (Spare& spare : spares) spare.stale = Union(spare.stale, area);
}

void BackBufferStores::DropFree() {
    std::erase_if(spares, [&](const Spare& spare) { return !IsHeld(spare.memory->Serial()); });
}

void BackBufferStores::OtherBackBuffer() {
    // Unmapped here; a compositor that holds one keeps its own mapping, and it is never written.
    spares.clear();
    held.clear();
}

}  // namespace platform
