// What a screen reader is told of the packs' controls: names, roles, states,
// values, and what their actions and value changes do.
#include "packs/aalabel.h"
#include "packs/accessible.h"
#include "packs/lbbutton.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"

#include <QAccessible>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Installs the packs' accessibility support and shows a 400 by 200 dialog. The dialog is the
// parent of the controls each test creates, and it deletes them.
class PacksAccessible : public ::testing::Test
{
protected:
    void SetUp() override
    {
        packs::InstallAccessible();
        window.resize(400, 200);
        window.show();
    }

    // Returns nullptr when a widget has no interface, so tests assert that the result is non-null
    // before using it.
    static QAccessibleInterface *Of(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

    QDialog window;
};

// The name comes from the accessible name first, then the tool tip, then the caption. In the
// caption, a single '&' is dropped, '&&' becomes one '&', and a trailing lone '&' vanishes.
TEST(AccessibleName, HintBeforeCaptionAndTheAcceleratorMarkDropped)
{
    struct Case
    {
        const char *name, *hint, *caption, *read;
    };
    const Case cases[] = {
        {"", "", "&Play", "Play"},
        {"", "", "R&&B", "R&B"},
        {"", "音量调节", "&Vol", "音量调节"},
        {"时间", "音量调节", "x", "时间"},
        {"", "", "", ""},
        {"", "", "trailing&", "trailing"},
    };
    for (const Case &c : cases) {
        // A fresh widget for each case keeps an earlier case's name or tip from carrying over.
        QWidget w;
        w.setAccessibleName(QString::fromUtf8(c.name));
        w.setToolTip(QString::fromUtf8(c.hint));
        EXPECT_EQ(packs::AccessibleName(&w, QString::fromUtf8(c.caption)),
                  QString::fromUtf8(c.read))
            << c.name << "|" << c.hint << "|" << c.caption;
    }
}

TEST_F(PacksAccessible, ControlsHaveTheirRoleNameAndDescription)
{
    auto *slider = new TSlider(&window);
    slider->setToolTip(QStringLiteral("音量调节"));
    auto *label = new TAALabel(&window);
    label->SetCaption(QStringLiteral("MEDIA CD"));
    auto *button = new TLbButton(QStringLiteral("添加&文件"), &window);
    auto *hinted = new TLbButton(QStringLiteral("确定"), &window);
    hinted->setToolTip(QStringLiteral("确定并关闭"));
    // The tool tip becomes the name, while the explicit description is reported unchanged as the
    // description.
    hinted->setAccessibleDescription(QStringLiteral("关闭窗口"));
    auto *lcd = new TLcdDisplay(&window);
    // The LCD is given an explicit name because it has no caption to fall back on.
    lcd->setAccessibleName(QStringLiteral("播放时间"));
    struct Case
    {
        QWidget *widget;
        QAccessible::Role role;
        const char *name, *description;
    };
    const Case cases[] = {
        {slider, QAccessible::Slider, "音量调节", ""},
        {label, QAccessible::StaticText, "MEDIA CD", ""},
        {button, QAccessible::Button, "添加文件", ""},
        {hinted, QAccessible::Button, "确定并关闭", "关闭窗口"},
        {lcd, QAccessible::StaticText, "播放时间", ""},
    };
    for (const Case &c : cases) {
        QAccessibleInterface *a = Of(c.widget);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->role(), c.role) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description)) << c.name;
    }
}

// The value interface reports the slider's value, range and increment. Setting a value behaves
// like releasing a dragged thumb: it is clamped and emits one OnChange and one OnStopTracking.
TEST_F(PacksAccessible, SliderValueIsSetAsADraggedThumbLetGo)
{
    auto *slider = new TSlider(&window);
    slider->SetMaxValue(255);
    slider->SetIncrement(10);
    slider->SetValue(121);
    QAccessibleInterface *a = Of(slider);
    QAccessibleValueInterface *value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 121);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 255);
    EXPECT_EQ(value->minimumStepSize().toInt(), 10);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("121"));

    QSignalSpy changed(slider, &TSlider::OnChange);
    QSignalSpy letGo(slider, &TSlider::OnStopTracking);
    value->setCurrentValue(300); // clamped, as a drag past the end
    EXPECT_EQ(slider->Value(), 255);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(letGo.size(), 1);

    QAccessibleActionInterface *actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    // Decrease and increase move by the increment of 10, from 255 to 245 and back. Each action
    // also counts as a release, so letGo reaches 3 with the earlier set.
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(slider->Value(), 245);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider->Value(), 255);
    EXPECT_EQ(letGo.size(), 3);

    // A disabled slider offers no steps and takes no value.
    slider->setEnabled(false);
    // Once disabled, the slider drops its step actions and ignores setCurrentValue, so the value
    // stays at 255.
    EXPECT_TRUE(a->state().disabled);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    value->setCurrentValue(0);
    EXPECT_EQ(slider->Value(), 255);
}

// Once linked, the minutes display reads as mm:ss with two digits each. 123 minutes reads "12"
// because leading digits are kept, and characters 3 to 5 are the seconds.
TEST_F(PacksAccessible, TwoDisplaysReadTogetherAsMinutesAndSeconds)
{
    auto *minutes = new TLcdDisplay(&window);
    auto *seconds = new TLcdDisplay(&window);
    minutes->show();
    seconds->show();
    minutes->ReadTogetherWith(seconds);
    minutes->setAccessibleName(QStringLiteral("播放时间"));
    QAccessibleInterface *a = Of(minutes);
    QAccessibleTextInterface *text = a->textInterface();
    ASSERT_NE(text, nullptr);
    const struct
    {
        int m, s;
        const char *read;
    } cases[] = {{0, 0, "00:00"}, {1, 5, "01:05"}, {12, 59, "12:59"}, {123, 7, "12:07"}};
    for (const auto &c : cases) {
        minutes->SetValue(c.m);
        seconds->SetValue(c.s);
        EXPECT_EQ(a->text(QAccessible::Value), QString::fromUtf8(c.read));
        EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8(c.read));
    }
    EXPECT_EQ(text->text(3, 5), QStringLiteral("07"));
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_FALSE(a->state().invisible);
    // The seconds are part of the time, not an element of their own.
    EXPECT_TRUE(Of(seconds)->state().invisible);
    EXPECT_EQ(Of(seconds)->text(QAccessible::Value), QStringLiteral("07"));
    minutes->ReadTogetherWith(nullptr);
    EXPECT_FALSE(Of(seconds)->state().invisible);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("12"));
}

// Pressing through the accessible action clicks the button once and ends the dialog with mrOk. The
// wait allows for the click to complete through the event loop.
TEST_F(PacksAccessible, PressingAPushButtonClicksItAndEndsItsDialog)
{
    auto *button = new TLbButton(QStringLiteral("确定"), &window);
    button->SetModalResult(mrOk);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    QAccessibleActionInterface *actions = Of(button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(window.result(), mrOk);

    // The dialog is shown again and the button disabled, so the press action disappears and
    // doAction leaves the button up.
    window.show();
    button->setEnabled(false);
    EXPECT_TRUE(actions->actionNames().isEmpty());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(button->isDown()); // no animated click started
}

} // namespace
