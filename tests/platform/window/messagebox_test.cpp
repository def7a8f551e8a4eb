/*
 * Shows two error boxes in a row, then checks that both are kept in call order and that standard
 * error got caption, colon and text.
 */
#include "platform/window/messagebox.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ErrorBox, ReturnsAtOnceHeadlessAndIsRecordedAndWrittenToStandardError) {
    // The record is shared by the whole process, so boxes left from earlier would upset the count
    // of two.
    ForgetShownErrorBoxes();
    testing::internal::CaptureStderr();
    ShowErrorBox(nullptr, "ファイルを開くことができませんでした", "エラー");
    ShowErrorBox(nullptr, "second", "エラー");
    const std::string written = testing::internal::GetCapturedStderr();

    const auto boxes = ShownErrorBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "ファイルを開くことができませんでした");
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[1].text, "second");
    EXPECT_NE(written.find("エラー: ファイルを開くことができませんでした"), std::string::npos);

    ForgetShownErrorBoxes();
    EXPECT_TRUE(ShownErrorBoxes().empty());
}

}  // namespace
