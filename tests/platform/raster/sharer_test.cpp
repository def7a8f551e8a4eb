// What every raster operation tells those who share its pixels: each sharer's lock once around
// the whole operation (taken in the order the operation names its pixels, let go the other way),
// and around every write into a shared bitmap the call before it and the call after it, with where
// it drew. Checked with sharers of the test's own, without a window.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"

namespace {

using namespace platform;

using Log = std::vector<std::string>;

// Right and bottom lie one past the last pixel, so the single pixel at 2,3 reads "2,3-3,4". The
// expected lists below compare this text exactly, so a change of format here breaks them all.
std::string Name(const PixelRect& area) {
    std::ostringstream out;
    out << area.left << "," << area.top << "-" << area.right << "," << area.bottom;
    return out.str();
}

// Writes down every call, naming the bitmaps it knows.
class Recorder {
  public:
    // Keeps a reference to the caller's log, which must outlive the recorder. Several recorders
    // given the same log leave one list, in which the order of calls between them can be checked.
    Recorder(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void Know(const Bitmap& bitmap, std::string bitmapName) {
        // Bitmaps are known by address alone, so an entry stays after its bitmap is deleted, and a
        // later bitmap made at the same address would be given the old name.
        names.emplace_back(&bitmap, std::move(bitmapName));
    }
    // Const so that ShowsFrom, itself const, can call it; the log can still grow because it is
    // held by reference.
    void Note(const std::string& what) const { log.push_back(name + " " + what); }
    // The first entry for an address wins. A bitmap nobody registered comes out as "?", which
    // shows up as a mismatch in the compared log.
    std::string Of(const Bitmap& bitmap) const {
        for (const auto& [known, knownName] : names)
            if (known == &bitmap) return knownName;
        return "?";
    }

  private:
    std::string name;
    Log& log;
    std::vector<std::pair<const Bitmap*, std::string>> names;
};

// Locks nothing and guards nothing: its calls only leave lines in the log, so a missing or doubled
// lock appears as a wrong list rather than a hang.
class FakeSharer final : public BitmapSharer, public Recorder {
  public:
    using Recorder::Recorder;
    void Lock() override { Note("lock"); }
    void Unlock() override { Note("unlock"); }
    void BeforeWrite(const Bitmap& bitmap) override { Note("before " + Of(bitmap)); }
    void AfterWrite(const Bitmap& bitmap, const PixelRect& area) override {
        Note("after " + Of(bitmap) + " " + Name(area));
    }
};

// Pixels of its own, 8 x 6, and a mirror whose pixels it shows when told to, as the window shows
// its back buffer.
class FakeHolder final : public PixelHolder, public Recorder {
  public:
    // The holder is a sharer of its own bitmap, which is why drawing on it logs "holder before
    // own" and "holder after own". The bitmap already exists here, since its initialiser runs
    // before this body.
    FakeHolder(std::string name, Log& log) : Recorder(std::move(name), log) {
        RasterCore::Share(own, *this);
        Know(own, "own");
    }
    void Lock() override { Note("lock"); }
    void Unlock() override { Note("unlock"); }
    void BeforeWrite(const Bitmap& bitmap) override { Note("before " + Of(bitmap)); }
    void AfterWrite(const Bitmap& bitmap, const PixelRect& area) override {
        Note("after " + Of(bitmap) + " " + Name(area));
    }
    // Logged so that a case can tell whether the holder's pixels were asked for at all; where the
    // mirror is shown instead, this line must be missing.
    Bitmap* Pixels() override {
        Note("pixels");
        return &own;
    }
    // Asked by the mirrored stretch before it draws. A true answer leaves the copy into the
    // holder's own pixels out; a false one brings it back.
    bool ShowsFrom(const Bitmap& bitmap) const override {
        Note("shows " + Of(bitmap));
        return shows;
    }
    // Asked when the mirror is copied unmoved onto the holder. True stands for the whole copy, so
    // neither a request for pixels nor a write follows it in the log.
    bool ShowInstead(const Bitmap& from, const PixelRect& area) override {
        Note("instead " + Of(from) + " " + Name(area));
        return shows;
    }
    bool shows = true;

  private:
    // The same size as the fixture's bitmaps, so a copy of the whole mirror covers it exactly.
    Bitmap own = RasterCore::Make(8, 6);
};

class SharerTest : public ::testing::Test {
  protected:
    // The plain bitmap is shared with nobody, so reading or writing it leaves no line. The mirror
    // is shared with the holder first and the sharer second, and the expected lists have the
    // holder told before the sharer in that same order.
    SharerTest() {
        for (auto [bitmap, name] : {std::pair{shared, "shared"}, {other, "other"}}) {
            RasterCore::Share(*bitmap, sharer);
            sharer.Know(*bitmap, name);
        }
        RasterCore::Share(*mirror, holder);
        RasterCore::Share(*mirror, sharer);
        holder.Know(*mirror, "mirror");
        sharer.Know(*mirror, "mirror");
    }
    // Deleting a shared bitmap calls its sharers, as the "deleted" case shows. This body runs
    // before the members are destroyed, so the sharer, the holder and the log are still there to
    // take those calls.
    ~SharerTest() override {
        for (Bitmap* bitmap : {shared, other, plain, mirror}) DeleteBitmap(bitmap);
    }
    static DeviceContext Dc(Bitmap* bitmap) { return DeviceContext::OfBitmap(bitmap); }

    // Declared ahead of the sharer and the holder because both are built with a reference to it,
    // and so it is also destroyed after them.
    Log log;
    FakeSharer sharer{"sharer", log};
    FakeHolder holder{"holder", log};
    Bitmap* shared = CreateBitmap(8, 6);
    Bitmap* other = CreateBitmap(8, 6);
    Bitmap* plain = CreateBitmap(8, 6);
    Bitmap* mirror = CreateBitmap(8, 6);
};

// Whole lists are compared, so an extra call or a wrong order fails just as a missing one does.
// The cases share one fixture and draw over each other's pixels, which does not matter because
// only calls are checked.
TEST_F(SharerTest, EveryOperationLocksOnceAndTellsWhereItWrote) {
    // Names the holder rather than a bitmap, so the pixels are fetched during each operation,
    // after the lock: "holder lock" comes before "holder pixels".
    const DeviceContext held = DeviceContext::OfHolder(&holder);
    struct Case {
        const char* name;
        std::function<void()> operation;
        Log expected;
    };
    // Areas are told as cut to the bitmap. The fill at -1,1 of 4 x 9 spans -1 to 3 and 1 to 10,
    // leaving 0,1-3,6. A source read from 3,4 has only 8 - 3 = 5 columns and 6 - 4 = 2 rows, hence
    // 0,0-5,2. An operation that draws nothing, being outside or refused, still locks and unlocks
    // but tells of no write. A row writer tells of the whole bitmap even if no row is touched.
    const Case cases[] = {
        {"pixel",
         [&] { SetPixel(Dc(shared), 2, 3, 0x123456); },
         {"sharer lock", "sharer before shared", "sharer after shared 2,3-3,4", "sharer unlock"}},
        {"pixel outside",
         [&] { SetPixel(Dc(shared), 8, 0, 0x123456); },
         {"sharer lock", "sharer unlock"}},
        {"pixel read", [&] { GetPixel(Dc(shared), 1, 1); }, {"sharer lock", "sharer unlock"}},
        {"fill, clipped",
         [&] { FillBlack(Dc(shared), -1, 1, 4, 9); },
         {"sharer lock", "sharer before shared", "sharer after shared 0,1-3,6", "sharer unlock"}},
        {"copy in, clipped",
         [&] { BitBlt(Dc(shared), 5, 4, 4, 4, Dc(plain), 0, 0, srcAnd); },
         {"sharer lock", "sharer before shared", "sharer after shared 5,4-8,6", "sharer unlock"}},
        {"copy in, cut by its source",
         [&] { BitBlt(Dc(shared), 0, 0, 8, 6, Dc(plain), 3, 4, srcPaint); },
         {"sharer lock", "sharer before shared", "sharer after shared 0,0-5,2", "sharer unlock"}},
        {"copy out",
         [&] { BitBlt(Dc(plain), 0, 0, 4, 4, Dc(shared), 0, 0, srcCopy); },
         {"sharer lock", "sharer unlock"}},
        {"copy between two it shares, one lock",
         [&] { BitBlt(Dc(shared), 1, 1, 2, 2, Dc(other), 0, 0, srcCopy); },
         {"sharer lock", "sharer before shared", "sharer after shared 1,1-3,3", "sharer unlock"}},
        {"copy onto itself",
         [&] { BitBlt(Dc(shared), 1, 0, 3, 2, Dc(shared), 0, 0, srcCopy); },
         {"sharer lock", "sharer before shared", "sharer after shared 1,0-4,2", "sharer unlock"}},
        {"stretch",
         [&] { StretchBlt(Dc(shared), -2, 1, 16, 3, Dc(plain), 0, 0, 8, 6, srcCopy); },
         {"sharer lock", "sharer before shared", "sharer after shared 0,1-8,4", "sharer unlock"}},
        {"scroll copy: all of it told",
         [&] { ScrollCopy(Dc(shared), Dc(plain), 2); },
         {"sharer lock", "sharer before shared", "sharer after shared 0,0-8,6", "sharer unlock"}},
        {"the same copy, plain",
         [&] { BitBlt(Dc(shared), 0, 2, 8, 6, Dc(plain), 0, 0, srcCopy); },
         {"sharer lock", "sharer before shared", "sharer after shared 0,2-8,6", "sharer unlock"}},
        {"refused",
         [&] { BitBlt(Dc(shared), 0, 0, 2, 2, DeviceContext(), 0, 0, srcCopy); },
         {"sharer lock", "sharer unlock"}},
        {"bitmap copied",
         [&] { DeleteBitmap(CopyBitmap(*shared)); },
         {"sharer lock", "sharer unlock"}},
        {"rows read", [&] { RowReader rows(*shared); }, {"sharer lock", "sharer unlock"}},
        {"rows written",
         [&] { RowWriter rows(*shared); },
         {"sharer lock", "sharer before shared", "sharer after shared 0,0-8,6", "sharer unlock"}},
        {"holder's pixels",
         [&] { SetPixel(held, 7, 5, 0x123456); },
         {"holder lock", "holder pixels", "holder before own", "holder after own 7,5-8,6",
          "holder unlock"}},
        {"holder's pixels read",
         [&] { GetPixel(held, 7, 5); },
         {"holder lock", "holder pixels", "holder unlock"}},
        {"mirrored, shown from the mirror: one write, the holder told after it",
         [&] { StretchBltMirrored(held, Dc(mirror), 6, 4, 4, 3, Dc(plain), 0, 0, 4, 3, srcCopy); },
         {"holder lock", "sharer lock", "holder shows mirror", "sharer before mirror",
          "holder after mirror 6,4-8,6", "sharer after mirror 6,4-8,6", "sharer unlock",
          "holder unlock"}},
        {"mirrored, stretched, shown from the mirror: one write too",
         [&] { StretchBltMirrored(held, Dc(mirror), 6, 4, 4, 3, Dc(plain), 0, 0, 2, 3, srcCopy); },
         {"holder lock", "sharer lock", "holder shows mirror", "sharer before mirror",
          "holder after mirror 6,4-8,6", "sharer after mirror 6,4-8,6", "sharer unlock",
          "holder unlock"}},
        {"the mirror copied onto the holder, unmoved: shown instead, nothing drawn",
         [&] { BitBlt(held, 0, 0, 8, 6, Dc(mirror), 0, 0, srcCopy); },
         {"holder lock", "sharer lock", "holder instead mirror 0,0-8,6", "sharer unlock",
          "holder unlock"}},
        {"the mirror copied onto the holder, moved: drawn",
         [&] { BitBlt(held, 1, 0, 7, 6, Dc(mirror), 0, 0, srcCopy); },
         {"holder lock", "sharer lock", "holder pixels", "holder before own",
          "holder after own 1,0-8,6", "sharer unlock", "holder unlock"}},
        {"deleted",
         [&] {
             // Made inside the case, since the fixture deletes only its own four. Deletion is told
             // as a write with an empty area, 0,0-0,0, not the 2 x 2 it held.
             Bitmap* gone = CreateBitmap(2, 2);
             RasterCore::Share(*gone, sharer);
             sharer.Know(*gone, "gone");
             DeleteBitmap(gone);
         },
         {"sharer lock", "sharer before gone", "sharer after gone 0,0-0,0", "sharer unlock"}},
    };
    for (const Case& c : cases) {
        // Drops the calls of the cases before, so each list holds one operation's calls alone.
        log.clear();
        c.operation();
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// A holder that does not show the mirror gets both copies drawn as any other would.
TEST_F(SharerTest, AMirroredCopyTheHolderDoesNotShowIsDrawnIntoBoth) {
    // Must be set before the stretch, which asks once and then chooses between one write and two.
    holder.shows = false;
    // The 4 x 3 copy at 6,4 would reach 10,7 and is cut to 6,4-8,6 in both bitmaps. The mirror is
    // finished, before and after, ahead of the holder's own pixels, and here the holder is also
    // told before the mirror is written.
    StretchBltMirrored(DeviceContext::OfHolder(&holder), Dc(mirror), 6, 4, 4, 3, Dc(plain), 0, 0, 4,
                       3, srcCopy);
    // The log is not cleared first, so this also holds the fixture to making and sharing its
    // bitmaps without a call to any sharer.
    EXPECT_EQ(log,
              (Log{"holder lock", "sharer lock", "holder shows mirror", "holder pixels",
                   "holder before mirror", "sharer before mirror", "holder after mirror 6,4-8,6",
                   "sharer after mirror 6,4-8,6", "holder before own", "holder after own 6,4-8,6",
                   "sharer unlock", "holder unlock"}));
}

}  // namespace
