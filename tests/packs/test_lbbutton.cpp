/*
 * Checks how a TLbButton with a modal result ends its QDialog once all clicked handlers have run.
 * Mouse and keyboard clicks both apply the latest result; mrNone, or a parent that is not a
 * QDialog, leaves the window open. The fixture's clicked handler counts runs and records whether
 * the dialog was still visible while it ran.
 */
#include "packs/lbbutton.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LbButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button->resize(75, 25);
        dialog.show();
        // Connected in SetUp, before any test's own connection, so Qt runs this slot first.
        QObject::connect(button, &QAbstractButton::clicked, [this] {
            ++handlerRuns;
            openDuringHandler = dialog.isVisible();
        });
    }

    QDialog dialog;
    // Declared after dialog, so dialog exists when this initialiser passes it as parent.
    TLbButton *button = new TLbButton("OK", &dialog);
    int handlerRuns = 0;
    bool openDuringHandler = false;
};

TEST_F(LbButton, ClickRunsTheHandlerThenEndsTheDialogWithItsResult)
{
    // Besides the named results, 7 checks that any integer passes through unchanged to
    // QDialog::result.
    for (const int result : {mrOk, mrCancel, 7}) {
        dialog.show();
        handlerRuns = 0;
        button->SetModalResult(result);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(handlerRuns, 1);
        // The dialog was still open inside the handler, so it is closed only after the handler
        // returns.
        EXPECT_TRUE(openDuringHandler);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), result);
    }
}

TEST_F(LbButton, NoModalResultLeavesTheDialogOpen)
{
    EXPECT_EQ(button->ModalResult(), mrNone);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LbButton, KeyboardClickAlsoEndsTheDialog)
{
    button->SetModalResult(mrOk);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
}

TEST_F(LbButton, HandlerMayChangeTheResultBeforeItIsApplied)
{
    button->SetModalResult(mrOk);
    // This slot runs after the fixture's. The dialog ends with mrCancel, so the result is read
    // only after every handler has run.
    QObject::connect(button, &QAbstractButton::clicked,
                     [this] { button->SetModalResult(mrCancel); });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrCancel);
}

TEST_F(LbButton, HandlerWithANestedEventLoopStillEndsTheDialog)
{
    button->SetModalResult(mrOk);
    // Paint and timer events reach the button while the handler waits.
    QObject::connect(button, &QAbstractButton::clicked, [this] {
        button->update();
        QTest::qWait(50);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
}

// Without a QDialog ancestor the modal result has nothing to end, and the click just runs its
// handler.
TEST(LbButtonOutsideADialog, ClicksWithoutClosingItsWindow)
{
    QWidget window;
    auto *button = new TLbButton("OK", &window);
    button->SetModalResult(mrOk);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(window.isVisible());
}

} // namespace
