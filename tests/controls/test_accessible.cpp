// What a screen reader is told of the speed buttons and the bevel panels, and
// that pressing a button through its action does what the pointer's click does.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "controls/accessible.h"
#include "controls/kemjmbkf.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface *Of(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

class ControlsAccessible : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controls::InstallAccessible();
        window.resize(300, 100);
        window.show();
    }

    // A button of the group on `window`, placed side by side.
    template <class Button> Button *Make(int group = 0, bool allowAllUp = false)
    {
        auto *b = new Button(&window);
        b->setGeometry(40 * int(window.children().size()), 0, 34, 28);
        b->SetGroupIndex(group);
        b->SetAllowAllUp(allowAllUp);
        b->show();
        return b;
    }

    // Presses through the action and waits for the click it queues.
    static void Press(TKemSpeedButton *b, QSignalSpy &clicks)
    {
        const qsizetype before = clicks.size();
        QAccessibleActionInterface *actions = Of(b)->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_FALSE(actions->actionNames().isEmpty());
        actions->doAction(actions->actionNames().first());
        ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.size() > before; }, 2000));
    }

    QWidget window;
};

TEST_F(ControlsAccessible, ButtonsReadTheirNameRoleAndAction)
{
    auto *plain = Make<TKemBUTT>();
    plain->setAccessibleName(QStringLiteral("暂停")); // no hint, no caption
    auto *hinted = Make<TKemBUTTT>();
    hinted->setToolTip(QStringLiteral("弹出光驱"));
    hinted->SetCaption(QStringLiteral("&Eject"));
    auto *captioned = Make<TKemBUTT>();
    captioned->SetCaption(QStringLiteral("&Play"));
    auto *toggle = Make<TKemBUTT>(1, true);
    toggle->setToolTip(QStringLiteral("静音"));
    auto *radio = Make<TKemBUTT>(2, false);
    struct Case
    {
        TKemSpeedButton *button;
        QAccessible::Role role;
        const char *name;
        QString action;
    };
    const Case cases[] = {
        {plain, QAccessible::Button, "暂停", QAccessibleActionInterface::pressAction()},
        {hinted, QAccessible::Button, "弹出光驱", QAccessibleActionInterface::pressAction()},
        {captioned, QAccessible::Button, "Play", QAccessibleActionInterface::pressAction()},
        {toggle, QAccessible::CheckBox, "静音", QAccessibleActionInterface::toggleAction()},
        {radio, QAccessible::RadioButton, "", QAccessibleActionInterface::toggleAction()},
    };
    for (const Case &c : cases) {
        QAccessibleInterface *a = Of(c.button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_TRUE(a->text(QAccessible::Description).isEmpty()) << c.name;
        EXPECT_EQ(a->actionInterface()->actionNames().value(0), c.action) << c.name;
        EXPECT_EQ(a->state().checkable, c.role != QAccessible::Button) << c.name;
    }
    EXPECT_EQ(Of(captioned)->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()),
              QStringList{QStringLiteral("Alt+P")});
    // A hint is still no hint where there was none: the name is for screen readers only.
    EXPECT_TRUE(plain->toolTip().isEmpty());
}

TEST_F(ControlsAccessible, PressingClicksAsThePointerDoes)
{
    auto *plain = Make<TKemBUTT>();
    auto *toggle = Make<TKemBUTTT>(1, true);
    auto *first = Make<TKemBUTT>(2, false);
    auto *second = Make<TKemBUTT>(2, false);
    QSignalSpy plainClicks(plain, &QAbstractButton::clicked);
    QSignalSpy toggleClicks(toggle, &QAbstractButton::clicked);
    QSignalSpy firstClicks(first, &QAbstractButton::clicked);
    QSignalSpy secondClicks(second, &QAbstractButton::clicked);

    Press(plain, plainClicks);
    EXPECT_EQ(plainClicks.size(), 1);
    EXPECT_FALSE(Of(plain)->state().checked);

    // A toggling key goes down and up again, checked as it shows.
    Press(toggle, toggleClicks);
    EXPECT_TRUE(toggle->Down());
    EXPECT_TRUE(Of(toggle)->state().checked);
    Press(toggle, toggleClicks);
    EXPECT_FALSE(toggle->Down());
    EXPECT_FALSE(Of(toggle)->state().checked);

    // In a group that keeps one down, the pressed one goes down, the other up,
    // and pressing the one down leaves it down (it still clicks).
    Press(first, firstClicks);
    Press(second, secondClicks);
    EXPECT_FALSE(first->Down());
    EXPECT_TRUE(second->Down());
    Press(second, secondClicks);
    EXPECT_TRUE(second->Down());
    EXPECT_EQ(secondClicks.size(), 2);
}

TEST_F(ControlsAccessible, DisabledOrHiddenButtonsCannotBePressed)
{
    auto *b = Make<TKemBUTT>();
    QSignalSpy clicks(b, &QAbstractButton::clicked);
    QAccessibleInterface *a = Of(b);
    b->setEnabled(false);
    EXPECT_TRUE(a->state().disabled);
    EXPECT_TRUE(a->actionInterface()->actionNames().isEmpty());
    // Asked anyway, the press is refused; so is one whose button is hidden
    // (or disabled) by the time the queued click runs.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    b->setEnabled(true);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    b->hide();
    bool ran = false; // queued after the presses: they have run when it has
    QTimer::singleShot(0, [&] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
    EXPECT_TRUE(clicks.isEmpty());
    b->show();
    Press(b, clicks);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ControlsAccessible, ThePointersPressShowsAsPressed)
{
    auto *b = Make<TKemBUTT>();
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_TRUE(Of(b)->state().pressed);
    QTest::mouseRelease(b, Qt::LeftButton);
    EXPECT_FALSE(Of(b)->state().pressed);
}

TEST_F(ControlsAccessible, BevelPanelIsANamedPane)
{
    auto *panel = new TKemJMBK(&window);
    panel->setToolTip(QStringLiteral("MEDIA播放器"));
    panel->SetCaption(QStringLiteral("面板"));
    EXPECT_EQ(Of(panel)->role(), QAccessible::Pane);
    EXPECT_EQ(Of(panel)->text(QAccessible::Name), QStringLiteral("MEDIA播放器"));
    panel->setToolTip({});
    EXPECT_EQ(Of(panel)->text(QAccessible::Name), QStringLiteral("面板"));
}

} // namespace
