/*
 * Draws each frame into a free slot and tells the caller which part of the screen it changes.
 * Changed adds every edit to each slot's stale area and to changedSinceSent; Draw brings the
 * chosen slot up to date from the first and reports damage from the second. A drawn slot stays
 * held until Released is given its buffer.
 */
#include "platform/display/buffer_ring.h"

#include <algorithm>

namespace platform {

void BufferRing::Changed(const PixelRect& part) {
    for (Slot& slot : slots) slot.stale = Union(slot.stale, part);
    changedSinceSent = Union(changedSinceSent, part);
}

void BufferRing::Released(const RingBuffer* buffer) {
    for (Slot& slot : slots)
        if (slot.buffer.get() == buffer) slot.held = false;
    DropGone();
}

void BufferRing::DropGone() {
    std::erase_if(slots, [&](const Slot& slot) {
        return !slot.held && (slot.width != width || slot.height != height);
    });
}

BufferRing::Slot* BufferRing::FreeSlot(int areaWidth, int areaHeight) {
    for (Slot& slot : slots)
        if (!slot.held && slot.width == areaWidth && slot.height == areaHeight) return &slot;
    // Held slots of an old size count too: after a resize with three held, nothing is drawn until
    // one is released.
    if (Live() >= maxBuffers) return nullptr;
    std::unique_ptr<RingBuffer> buffer = make(areaWidth, areaHeight);
    if (buffer == nullptr) {
        failed = true;
        return nullptr;
    }
    Slot slot;
    slot.buffer = std::move(buffer);
    slot.width = areaWidth;
    slot.height = areaHeight;
    slots.push_back(std::move(slot));
    return &slots.back();
}

std::optional<BufferRing::Frame> BufferRing::Draw(const PixelView& picture,
                                                  const WholeScale& placement, int areaWidth,
                                                  int areaHeight) {
    behind = false;
    width = areaWidth;
    height = areaHeight;
    DropGone();
    const Shape shape{areaWidth, areaHeight, placement, picture.width, picture.height};
    const bool sameShape = sent == shape;
    if (failed || (sameShape && changedSinceSent.IsEmpty())) return std::nullopt;
    Slot* slot = FreeSlot(areaWidth, areaHeight);
    if (slot == nullptr) {
        // changedSinceSent is left as it is, so the next frame drawn still covers these changes.
        behind = !failed;
        return std::nullopt;
    }
    const PixelArea area = slot->buffer->Area();
    PixelRect drawn;
    // A new slot has no drawnAs, so it is drawn whole.
    if (slot->drawnAs != shape) {
        DrawWholeScaled(picture, placement, area);
        drawn = WholeArea(areaWidth, areaHeight);
    } else if (!slot->stale.IsEmpty()) {
        drawn = DrawWholeScaledPart(picture, placement, slot->stale, area);
    }
    slot->drawnAs = shape;
    slot->stale = {};
    slot->held = true;
    // Damage can be smaller than drawn: a slot that missed two frames is redrawn for both, while
    // the screen lacks only the latest changes.
    const PixelRect damage = sameShape ? SquaresOn(picture, placement, changedSinceSent, area)
                                       : WholeArea(areaWidth, areaHeight);
    sent = shape;
    changedSinceSent = {};
    return Frame{slot->buffer.get(), damage, drawn};
}

}  // namespace platform
