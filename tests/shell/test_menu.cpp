// The command menu as the user sees it, the commands that only it offers, and
// the typed address over the scripted device.
#include "controls/KemBUTTF.h"
#include "panelfixture.h"
#include "shell/Maxf.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "support/modal.h"
#include "utilities/KemQUFm.h"
#include "utilities/KemQUFmF.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Receives what the desktop would open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // URLs collected in the order they were handed to the desktop.
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls this slot by its name, "open", so it must stay a slot with exactly this
    // name and signature.
    void open(const QUrl &url) { opened << url; }
};

class MenuTest : public PanelFixture
{
protected:
    MenuTest() : PanelFixture(1000) {}
    TMbFm *panel() { return forms.MbFm(); }

    // Answers the next query dialog with text (replacing what it offers), or cancels.
    void answer(const QString &text, bool confirm = true)
    {
        // WhenModal must be set up before the code that opens the dialog. The handler replaces the
        // offered text, then clicks BitBtn1 to confirm or BitBtn2 to cancel, and fails if the
        // dialog is not a TKemQUForm.
        testtools::WhenModal([text, confirm](QWidget *w) {
            auto *form = qobject_cast<TKemQUForm *>(w);
            ASSERT_NE(form, nullptr);
            form->Edit1()->setText(text);
            (confirm ? form->BitBtn1() : form->BitBtn2())->click();
        });
    }
    // Counts every MCI open in the log, including opens from earlier steps that have not been
    // cleared.
    int opens() const { return int(mci.calls(MCI_OPEN).size()); }
};

// One line per item: depth, caption ("-" for a separator), shown, checked.
QStringList describe(const QMenu *menu, int depth = 0)
{
    // Builds one line per item, indented two spaces per menu level, such as "  N21 段内循环 [hidden]".
    // Submenus are added recursively right after their own item.
    QStringList out;
    for (const QAction *a : menu->actions()) {
        out << QStringLiteral("%1%2 %3%4%5")
                   .arg(QString(depth * 2, QLatin1Char(' ')), a->objectName(),
                        a->isSeparator() ? QStringLiteral("-") : a->text(),
                        a->isVisible() ? QString() : QStringLiteral(" [hidden]"),
                        a->isChecked() ? QStringLiteral(" [checked]") : QString());
        if (a->menu())
            out << describe(a->menu(), depth + 1);
    }
    return out;
}

TEST_F(MenuTest, TheMenuHoldsEveryItemInOrderWithItsMarks)
{
    const QStringList expected = {
        "N1 文件",
        "  N2 打开文件播放",
        "  N22 文件列表播放",
        "  N10 打开超级链接",
        "  N3 -",
        "  N4 退出",
        "N19 控制",
        "  N20 循环播放",
        "  N21 段内循环 [hidden]",
        "N11 视频",
        "  N12 全屏幕显示",
        "  N13 视窗显示 [checked]",
        "  N16 总在最前",
        "  N17 原始尺寸",
        "  N1691 全屏16:9屏幕 [hidden]",
        "  N18 -",
        "  N14 显示面板",
        "  N15 隐藏面板",
        "  N23 -",
        "  N24 隐藏视窗屏幕",
        "N7 音频",
        "  N441001 精密44100赫兹",
        "  N220501 正常22050赫兹",
        "N8 网页",
        "  N5 财务软件欢迎下载（免费试用）",
        "N6 帮助",
        "  N9 关于",
    };
    // The whole list is compared, so adding, moving, renaming, hiding or checking any item fails
    // the test.
    EXPECT_EQ(describe(panel()->PopupMenu1()), expected);
}

TEST_F(MenuTest, SampleRateItemsOnlyMoveTheirCheckMark)
{
    QAction *n441001 = panel()->findChild<QAction *>(QStringLiteral("N441001"));
    QAction *n220501 = panel()->findChild<QAction *>(QStringLiteral("N220501"));
    ASSERT_TRUE(n441001 && n220501);
    panel()->PlayFile(file("a.avi"));
    // The call count is taken after play, so any device command sent by the items below would
    // raise it.
    const size_t calls = mci.calls().size();
    const struct
    {
        QAction *item;
        bool high, normal;
    } steps[] = {{n441001, true, false},
                 {n441001, true, false},
                 {n220501, false, true},
                 {n441001, true, false}};
    // Triggering the item that is already checked leaves it checked, so the two items act as a
    // pair with exactly one mark.
    for (const auto &s : steps) {
        s.item->trigger();
        EXPECT_EQ(n441001->isChecked(), s.high);
        EXPECT_EQ(n220501->isChecked(), s.normal);
    }
    EXPECT_EQ(mci.calls().size(), calls) << "no device command";
}

TEST_F(MenuTest, WebItemsAndLabelsOpenTheProductPage)
{
    UrlSink sink;
    // Both schemes go to the sink, so no real browser is started whatever scheme the product page
    // uses.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    trigger(QStringLiteral("财务软件欢迎下载（免费试用）"));
    for (QLabel *label : {panel()->Label11(), panel()->Label4()}) {
        QTest::mouseClick(label, Qt::RightButton, {}, label->rect().center());
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }
    // The handlers are removed before the first ASSERT, so a failing test does not leave them
    // installed for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // One menu item plus a left click on each of the two labels gives three pages. The right
    // clicks must add none.
    ASSERT_EQ(sink.opened.size(), 3) << "one page per left click, none for the right button";
    for (const QUrl &url : sink.opened) {
        EXPECT_EQ(url, sink.opened.first());
        EXPECT_TRUE(url.isValid());
        EXPECT_TRUE(url.scheme().startsWith(QLatin1String("http")));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MenuTest, AboutShowsAWarningBoxWithItsCaption)
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    testtools::WhenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Ok is clicked so that the modal box returns and trigger can finish.
        box->button(QMessageBox::Ok)->click();
    });
    trigger(QStringLiteral("关于"));
    EXPECT_EQ(caption, QStringLiteral("关于本软件"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
}

TEST_F(MenuTest, TheFunctionKeyOpensTheMenuAboveItself)
{
    panel()->move(100, 320);
    panel()->show();
    TKemBUTT *key = panel()->KemBUTT11();
    key->click();
    QMenu *menu = panel()->PopupMenu1();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    // Its left edge on the key's, its top 111 pixels above the key's top.
    const QRect keyOnScreen(key->mapToGlobal(QPoint(0, 0)), key->size());
    // The expected key rectangle is the panel's position plus the key's fixed offset inside it,
    // giving a key top of 333, so the menu's top must be 222.
    EXPECT_EQ(keyOnScreen, QRect(100 + 408 + 32, 320 + 12 + 1, 30, 22));
    EXPECT_EQ(menu->geometry().left(), keyOnScreen.left());
    EXPECT_EQ(menu->geometry().top(), keyOnScreen.top() - 111);
    menu->close();
}

TEST_F(MenuTest, ARightClickOnThePictureOrTheFullScreenWindowOpensTheMenuAtThePointer)
{
    forms.xspf()->move(80, 60);
    forms.xspf()->show();
    QWidget *picture = forms.xspf()->Panel5();
    QWidget *full = forms.MaxFm();
    full->setGeometry(0, 0, 400, 300);
    full->show();
    for (QWidget *target : {picture, full}) {
        SCOPED_TRACE(target == picture ? "picture" : "full screen");
        QMenu *menu = panel()->PopupMenu1();
        // The menu is closed first, so that waiting for it to be visible really tests this
        // target's event.
        menu->close();
        const QPoint at(23, 17);
        // The event carries local point (23,17) and its global position, and the menu must open
        // exactly at that global point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        EXPECT_EQ(menu->pos(), target->mapToGlobal(at));
        menu->close();
    }
}

TEST_F(MenuTest, TypedAddressGoesToTheDeviceAsTypedAndLeavesTheListAlone)
{
    const QString listed = file("listed.avi");
    // AppendAndPlay puts exactly one entry in the list and starts it, which sets the state that
    // the typed address must leave unchanged.
    panel()->AppendAndPlay({listed});
    const int before = opens();

    // Only blanks and control characters, or a cancelled dialog: nothing happens.
    answer(QStringLiteral(" \t "));
    panel()->N10Click();
    answer(QStringLiteral("http://127.0.0.1/x.asf"), false);
    panel()->N10Click();
    EXPECT_EQ(opens(), before);

    const QString typed = QStringLiteral(" http://127.0.0.1:1/stream.asf ");
    answer(typed);
    panel()->N10Click();
    ASSERT_EQ(opens(), before + 1);
    const MciCall *open = mci.last(MCI_OPEN);
    // The address is passed on with its spaces untouched and with no device type, while the
    // current file, auto-advance, the timer and the one-entry list stay as they were.
    EXPECT_EQ(open->element, typed.toStdString()) << "blanks kept";
    EXPECT_EQ(open->deviceType, std::string());
    EXPECT_NE(mci.last(MCI_PLAY), nullptr);
    EXPECT_EQ(panel()->KemQUFm1()->AwnserStr(), typed);
    EXPECT_EQ(panel()->CurrentFile, listed);
    EXPECT_TRUE(panel()->AutoAdvance);
    EXPECT_TRUE(panel()->Timer1()->isActive());
    EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MenuTest, ARefusedAddressShowsTheDeviceErrorAndLeavesItClosed)
{
    mci.refuseOpen(MCIERR_INVALID_FILE);
    answer(QStringLiteral("av://lavfi:sine"));
    trigger(QStringLiteral("打开超级链接"));
    ASSERT_EQ(errors.size(), 1);
    char text[256] = {};
    ASSERT_TRUE(mciGetErrorString(MCIERR_INVALID_FILE, text, sizeof text));
    // Unlike a refused file, the message is exactly the device's error text with no name in front,
    // and no device stays open.
    EXPECT_EQ(errors.first(), QString::fromUtf8(text));
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_EQ(mci.last(MCI_PLAY), nullptr);
}

} // namespace

#include "test_menu.moc"
