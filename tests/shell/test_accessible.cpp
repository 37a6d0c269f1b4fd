// The control panel as a screen reader sees it: every control named, the
// time display read as "mm:ss", and a key's press doing what its click does.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"
#include "panelfixture.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PanelAccessible : public PanelFixture
{
protected:
    PanelAccessible() : PanelFixture(250 * MCI_FRAMES_PER_SECOND) {}
    TMbFm *panel() { return forms.MbFm(); }
    static QAccessibleInterface *Of(QObject *o) { return QAccessible::queryAccessibleInterface(o); }
};

// Every element a reader lands on, with its role, where it can be seen.
void Walk(QAccessibleInterface *node, std::vector<QAccessibleInterface *> &out)
{
    if (node->state().invisible)
        return;
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), out);
}

TEST_F(PanelAccessible, EveryControlHasAChineseNameAndItsRole)
{
    panel()->show();
    const struct
    {
        QWidget *widget;
        QAccessible::Role role;
        const char *name;
    } cases[] = {
        {panel()->KemBUTT(1), QAccessible::Button, "播放光盘"},
        {panel()->KemBUTT(3), QAccessible::Button, "暂停"},
        {panel()->KemBUTT(4), QAccessible::Button, "停止"},
        {panel()->KemBUTT(5), QAccessible::Button, "下一个"},
        {panel()->KemBUTT(2), QAccessible::Button, "上一个"},
        {panel()->KemBUTT(6), QAccessible::Button, "步进"},
        {panel()->KemBUTT(7), QAccessible::Button, "步退"},
        {panel()->KemBUTT(8), QAccessible::Button, "文件列表播放"},
        {panel()->KemBUTTT1(), QAccessible::Button, "关闭MEDIA播放器"},
        {panel()->KemBUTTT2(), QAccessible::Button, "弹出光驱"},
        {panel()->KemBUTT9(), QAccessible::Button, "声道"},
        {panel()->KemBUTT11(), QAccessible::Button, "功能"},
        {panel()->Slider2(), QAccessible::Slider, "音量调节"},
        {panel()->Slider3(), QAccessible::Slider, "调整当前位置"},
        {panel()->lcdd1(), QAccessible::StaticText, "播放时间"},
        {panel()->KemJMBK1(), QAccessible::Pane, "MEDIA播放器"},
        {panel(), QAccessible::Window, "控制面板"},
    };
    for (const auto &c : cases) {
        QAccessibleInterface *a = Of(c.widget);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->role(), c.role) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    // The transport keys keep showing no hint.
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(panel()->KemBUTT(n)->toolTip().isEmpty()) << n;

    // Nothing a reader can land on in the panel is left without a name.
    std::vector<QAccessibleInterface *> all;
    Walk(Of(panel()), all);
    int controls = 0;
    for (QAccessibleInterface *a : all) {
        const QAccessible::Role role = a->role();
        if (role != QAccessible::Button && role != QAccessible::Slider &&
            role != QAccessible::StaticText && role != QAccessible::CheckBox)
            continue;
        ++controls;
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
            << "role " << role << " at " << a->rect().x() << "," << a->rect().y();
    }
    EXPECT_GE(controls, 16);
}

TEST_F(PanelAccessible, TheMenuAndThePlayListWindowReadInChinese)
{
    QAccessibleInterface *menu = Of(panel()->PopupMenu1());
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->text(QAccessible::Name), QStringLiteral("功能菜单"));
    ASSERT_GE(menu->childCount(), 1);
    QAccessibleInterface *file = menu->child(0);
    EXPECT_EQ(file->role(), QAccessible::MenuItem);
    EXPECT_EQ(file->text(QAccessible::Name), QStringLiteral("文件"));
    ASSERT_EQ(file->childCount(), 1);
    EXPECT_EQ(file->child(0)->text(QAccessible::Name), QStringLiteral("文件"));

    QStringList buttons;
    for (QAbstractButton *b : forms.WJLBFM()->findChildren<QAbstractButton *>()) {
        EXPECT_EQ(Of(b)->role(), QAccessible::Button);
        buttons << Of(b)->text(QAccessible::Name);
    }
    buttons.sort();
    EXPECT_EQ(buttons, QStringLiteral("删除文件 取消 添加文件 确定").split(' '));
    EXPECT_EQ(Of(forms.WJLBFM()->ListBox1())->text(QAccessible::Name), QStringLiteral("播放列表"));
}

TEST_F(PanelAccessible, TheTimeDisplayReadsAndTheKeysPressAsClicks)
{
    panel()->show();
    panel()->PlayFile(file(QStringLiteral("a.mpg")));
    mci.setStatus(MCI_STATUS_POSITION, 65 * MCI_FRAMES_PER_SECOND);
    panel()->Timer1Timer();
    QAccessibleInterface *time = Of(panel()->lcdd1());
    EXPECT_EQ(time->text(QAccessible::Value), QStringLiteral("01:05"));
    EXPECT_TRUE(Of(panel()->lcdd2())->state().invisible);
    QAccessibleValueInterface *position = Of(panel()->Slider3())->valueInterface();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->currentValue().toInt(), 65 * MCI_FRAMES_PER_SECOND);

    // The position slider set by the reader seeks as the thumb let go there.
    mci.clearLog();
    position->setCurrentValue(100 * MCI_FRAMES_PER_SECOND);
    ASSERT_NE(mci.last(MCI_SEEK), nullptr);
    EXPECT_EQ(mci.last(MCI_SEEK)->to, std::uint32_t(100 * MCI_FRAMES_PER_SECOND));

    // The pause key's press pauses; pressed again while paused it plays on.
    mci.clearLog();
    QAccessibleActionInterface *pause = Of(panel()->KemBUTT(3))->actionInterface();
    pause->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mci.calls(MCI_PAUSE).empty(); }, 2000));
    mci.setMode(MCI_MODE_PAUSE);
    pause->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mci.calls(MCI_RESUME).empty(); }, 2000));
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 1u);

    // The stop key closes the device as its click does.
    Of(panel()->KemBUTT(4))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mci.liveDevices() == 0; }, 2000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Going down and back up meet (each element names as its parent the one that
// lists it, at its place), and no shown frame without a name is an element:
// the bevels and boxes round the controls only decorate.
void CheckTree(QAccessibleInterface *node, QStringList &faults, int depth = 0)
{
    const auto describe = [](QAccessibleInterface *a) {
        return QStringLiteral("role %1 '%2'").arg(int(a->role())).arg(a->text(QAccessible::Name));
    };
    for (int i = 0; i < node->childCount() && depth < 32; ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child) {
            faults << QStringLiteral("nothing at %1 under ").arg(i) + describe(node);
            continue;
        }
        if (child->parent() != node || node->indexOfChild(child) != i)
            faults << describe(child) + QStringLiteral(" does not name its parent ") +
                          describe(node);
        const QAccessible::Role role = child->role();
        if (!child->state().invisible && child->text(QAccessible::Name).isEmpty() &&
            (role == QAccessible::Pane || role == QAccessible::Border ||
             role == QAccessible::Client))
            faults << QStringLiteral("an unnamed frame under ") + describe(node);
        CheckTree(child, faults, depth + 1);
    }
}

TEST_F(PanelAccessible, NoWindowShowsABareFrameAndEveryElementNamesItsParent)
{
    panel()->show();
    forms.xspf()->show();
    forms.WJLBFM()->show();
    for (QWidget *window : {static_cast<QWidget *>(panel()), static_cast<QWidget *>(forms.xspf()),
                            static_cast<QWidget *>(forms.WJLBFM())}) {
        QStringList faults;
        CheckTree(Of(window), faults);
        EXPECT_TRUE(faults.isEmpty()) << window->windowTitle().toStdString() << ":\n"
                                      << faults.join('\n').toStdString();
    }
    // What the frames held is still there, under the window.
    EXPECT_EQ(Of(forms.WJLBFM()->ListBox1())->parent(), Of(forms.WJLBFM()));
    EXPECT_EQ(Of(panel()->Label1())->parent(), Of(panel()->KemJMBK1()));
    EXPECT_EQ(Of(panel()->Slider2())->parent(), Of(panel()->KemJMBK1()));
}

} // namespace
