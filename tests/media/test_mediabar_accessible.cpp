// The media device's button bar as a screen reader sees it: a tool bar of
// named buttons, enabled as the device allows, pressed as the pointer does.
#include "media/KemMEDIAP.h"
#include "media/accessible.h"
#include "support/scripteddevice.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Each test gets a shown TKemMedia driven by ScriptedMci, with every posted click recorded in
// postClicked and every error text in errors.
class MediaBarAccessible : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order of declaration, so mci outlives media and is still
    // there when media's destructor closes the device through it.
    ScriptedMci mci; // first: the device closes through it
    std::unique_ptr<TKemMedia> media;
    // OnPostClick appends its button type in order, so a test can check that one press gave
    // exactly one click and which button it came from.
    std::vector<TMPBtnType> postClicked;
    QStringList errors;

    void SetUp() override
    {
        media::InstallAccessible();
        media = std::make_unique<TKemMedia>();
        // The handler is static, so it is shared by every TKemMedia; TearDown resets it to empty
        // so that no later test calls a lambda holding this fixture's pointer.
        TKemMedia::SetErrorHandler([this](const QString &text) { errors << text; });
        QObject::connect(media.get(), &TKemMedia::OnPostClick,
                         [this](TKemMedia *, TMPBtnType b) { postClicked.push_back(b); });
        // The bar is shown so that its buttons have the real geometry that rect() and childAt()
        // are checked against.
        media->show();
    }
    void TearDown() override { TKemMedia::SetErrorHandler({}); }

    // The interface is queried on each call, so child counts and children follow
    // SetVisibleButtons.
    QAccessibleInterface *bar() { return QAccessible::queryAccessibleInterface(media.get()); }

    // A linear search by accessible name among the visible children. It returns nullptr when no
    // visible button carries the name.
    QAccessibleInterface *button(const QString &name)
    {
        for (int i = 0; i < bar()->childCount(); ++i)
            if (bar()->child(i)->text(QAccessible::Name) == name)
                return bar()->child(i);
        return nullptr;
    }

    // Scripts a stopped device that reports a length of 250 and can play, then opens clip.avi.
    // Clearing the log afterwards leaves only the MCI calls that the test itself causes.
    void open()
    {
        mci.setStatus(MCI_STATUS_LENGTH, 250);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
        mci.setMode(MCI_MODE_STOP);
        media->SetFileName(QStringLiteral("clip.avi"));
        media->Open();
        mci.clearLog();
    }
};

// For each child it checks the button role, that the child's index and parent agree, that the
// child lies inside the bar, and that a hit-test at its centre finds it.
TEST_F(MediaBarAccessible, TheVisibleButtonsAreNamedChildrenOfAToolBar)
{
    EXPECT_EQ(bar()->role(), QAccessible::ToolBar);
    EXPECT_EQ(bar()->text(QAccessible::Name), QStringLiteral("媒体按钮"));
    QStringList names;
    for (int i = 0; i < bar()->childCount(); ++i) {
        QAccessibleInterface *b = bar()->child(i);
        EXPECT_EQ(b->role(), QAccessible::Button);
        EXPECT_EQ(bar()->indexOfChild(b), i);
        EXPECT_EQ(b->parent(), bar());
        EXPECT_TRUE(bar()->rect().contains(b->rect())) << i;
        EXPECT_EQ(bar()->childAt(b->rect().center().x(), b->rect().center().y()), b) << i;
        names << b->text(QAccessible::Name);
    }
    // With nothing hidden there are nine buttons, named in this order and split on single spaces.
    EXPECT_EQ(names, QStringLiteral("播放 暂停 停止 下一个 上一个 步进 步退 录制 弹出").split(' '));

    media->SetVisibleButtons({btPlay, btStop, btEject});
    ASSERT_EQ(bar()->childCount(), 3);
    EXPECT_EQ(bar()->child(1)->text(QAccessible::Name), QStringLiteral("停止"));
    // Visible buttons sit ButtonWidth() - 1 apart, so neighbours share one pixel column and hidden
    // buttons leave no gap; with a width of 30 the step would be 29.
    EXPECT_EQ(bar()->child(2)->rect().left() - bar()->child(1)->rect().left(),
              media->ButtonWidth() - 1);
}

TEST_F(MediaBarAccessible, PressingRunsTheButtonAsAClickWhereTheDeviceAllowsIt)
{
    open();
    // After opening a stopped device that can play, only next, previous and play are enabled, so
    // pause offers no press action.
    ASSERT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPlay}));
    QAccessibleInterface *pause = button(QStringLiteral("暂停"));
    QAccessibleInterface *play = button(QStringLiteral("播放"));
    ASSERT_TRUE(pause && play);
    EXPECT_TRUE(pause->state().disabled);
    EXPECT_TRUE(pause->actionInterface()->actionNames().isEmpty());
    EXPECT_FALSE(play->state().disabled);
    ASSERT_EQ(play->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});

    // Asked anyway, the disabled button does nothing.
    pause->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press takes effect through the event loop, so the test waits up to two seconds for the
    // click to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !postClicked.empty(); }, 2000));
    // Only btPlay arrives, and no MCI_PAUSE is sent: the press on the disabled pause button left
    // no trace.
    EXPECT_EQ(postClicked, std::vector<TMPBtnType>{btPlay});
    EXPECT_EQ(mci.calls(MCI_PLAY).size(), 1u);
    EXPECT_TRUE(mci.calls(MCI_PAUSE).empty());
    // The buttons follow the play as after a click.
    EXPECT_EQ(media->AutoButtons(), (TButtonSet{btNext, btPrev, btPause, btStop}));
    EXPECT_FALSE(pause->state().disabled);
    EXPECT_TRUE(play->state().disabled);
}

// With auto-enable off, play stays pressable even though no file was opened. Its failure text
// reaches the handler installed in SetUp, exactly once.
TEST_F(MediaBarAccessible, AnOperationsErrorGoesToTheHandler)
{
    media->SetAutoEnable(false);
    QAccessibleInterface *play = button(QStringLiteral("播放"));
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000));
    EXPECT_EQ(errors, QStringList{QStringLiteral("MCI设备无法打开")});
}

} // namespace
