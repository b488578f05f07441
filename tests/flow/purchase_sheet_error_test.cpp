#include "theme/purchase_sheet_error.h"

#include "flow_fixture.h"

namespace {

TEST_F(FlowTest, PurchaseSheetErrorShowsTheServersTextAsPlainText) {
    PurchaseSheetError box(QStringLiteral("<b>Out of stock</b>"));
    auto* label = box.findChild<QLabel*>(QStringLiteral("purchase_sheet_error_text"));
    ASSERT_TRUE(label);
    EXPECT_EQ(box.objectName(), "purchase_sheet_error");
    EXPECT_EQ(label->text(), "<b>Out of stock</b>");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    box.setText(QStringLiteral("Try later"));
    EXPECT_EQ(label->text(), "Try later");
}

}  // namespace
