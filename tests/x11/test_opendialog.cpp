// The open dialogs' list of names the toolkit cannot show (GBK bytes), used
// with the real pointer and keyboard: a double click in "打开文件播放" plays the
// file, Enter in the play list's add lists it.
#include "media/KemMEDIAP.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/forms.h"
#include "shell/opendialog.h"
#include "support/modal.h"
#include "support/scripteddevice.h"
#include "x11/windowmanager.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace x11test;

namespace {

// "测试片段.avi" in GBK.
const QByteArray kGbkClip = "\xb2\xe2\xca\xd4\xc6\xac\xb6\xce.avi";

class OpenDialogOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb" || !HaveTools({"xdotool"}))
            GTEST_SKIP() << "needs an X server and xdotool";
        ASSERT_TRUE(m_wm.Start()) << "no window manager";
        ASSERT_TRUE(dir.isValid() && runtime.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        std::FILE *f = std::fopen(clip().constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("RIFF", f);
        std::fclose(f);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
    }
    void TearDown() override
    {
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    }
    QByteArray clip() const { return QFile::encodeName(dir.path()) + '/' + kGbkClip; }
    bool isClip(const QString &path) const
    {
        struct stat a = {}, b = {};
        return ::stat(QFile::encodeName(path).constData(), &a) == 0 &&
               ::stat(clip().constData(), &b) == 0 && a.st_ino == b.st_ino;
    }
    // When the next dialog comes: shows the test's folder and hands its list
    // of names the toolkit cannot show to act, once it is on the screen.
    void WhenDialog(std::function<void(QListWidget *)> act)
    {
        testtools::WhenModal([this, act](QWidget *w) {
            auto *dialog = qobject_cast<shell::OpenDialog *>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            dialog->setDirectory(dir.path());
            emit dialog->directoryEntered(dir.path());
            QListWidget *list = dialog->ForeignList();
            ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->count() == 1; }));
            // Placed and made active by the manager before the pointer acts on it.
            ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow() && ManagerActive(dialog); }));
            act(list);
            if (!WaitFor([&] { return !dialog->isVisible(); })) {
                ADD_FAILURE() << "the dialog stayed";
                dialog->reject();
            }
        });
    }

    Openbox m_wm;
    QTemporaryDir dir, runtime;
    QByteArray saved; // the runtime folder before the test
    ScriptedMci mci;  // before the forms, so their device closes while it logs
    Forms forms;
};

} // namespace

TEST_F(OpenDialogOnX, ADoubleClickOnAGbkNamePlaysItInOpenAndPlay)
{
    WhenDialog([](QListWidget *list) {
        const QPoint at =
            list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
        Xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
             "2", "1"});
    });
    forms.MbFm()->N2Click();
    EXPECT_TRUE(isClip(forms.MbFm()->KemMedia1()->FileName()))
        << forms.MbFm()->KemMedia1()->FileName().toStdString();
}

TEST_F(OpenDialogOnX, EnterOnAGbkNameAddsItToThePlayList)
{
    WhenDialog([](QListWidget *list) {
        ClickAt(list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center()));
        Xdo({"key", "Return"});
    });
    forms.WJLBFM()->LbButton1Click();
    QListWidget *entries = forms.WJLBFM()->ListBox1();
    ASSERT_EQ(entries->count(), 1);
    EXPECT_TRUE(isClip(entries->item(0)->text())) << entries->item(0)->text().toStdString();
}

TEST_F(OpenDialogOnX, AListsNameTypedIntoOpenAndPlayFillsThePlayListAndPlaysIt)
{
    // The dialog's filter shows media files only; a list's name is typed.
    const QString song = QDir(dir.path()).filePath(QStringLiteral("song.avi"));
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    const QString list = QDir(dir.path()).filePath(QStringLiteral("list.m3u8"));
    QFile m3u(list);
    ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
    m3u.write("#EXTM3U\nsong.avi\nmissing.mp3\n");
    m3u.close();
    testtools::WhenModal([&list](QWidget *w) {
        auto *dialog = qobject_cast<shell::OpenDialog *>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow() && ManagerActive(dialog); }));
        Xdo({"type", "--delay", "10", list});
        Xdo({"key", "Return"});
        if (!WaitFor([&] { return !dialog->isVisible(); })) {
            ADD_FAILURE() << "the dialog stayed";
            dialog->reject();
        }
    });
    forms.MbFm()->N2Click();
    QListWidget *entries = forms.WJLBFM()->ListBox1();
    ASSERT_EQ(entries->count(), 2);
    EXPECT_EQ(entries->item(0)->text(), song);
    EXPECT_EQ(entries->item(1)->text(), QDir(dir.path()).filePath(QStringLiteral("missing.mp3")));
    EXPECT_EQ(forms.MbFm()->KemMedia1()->FileName(), song);
    EXPECT_TRUE(forms.MbFm()->Timer1()->isActive());
}

// The open dialog starts where the last file was chosen, from the folder kept
// in the user's configuration, so also after the program has been started again.
TEST_F(OpenDialogOnX, OpensInTheFolderOfTheLastFileChosenAlsoAfterARestart)
{
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString song = QDir(folder).filePath(QStringLiteral("song.avi"));
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    const auto shownFolder = [](TMbFm *panel) {
        QString shown;
        testtools::WhenModal([&shown](QWidget *w) {
            auto *dialog = qobject_cast<shell::OpenDialog *>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        panel->N2Click();
        return shown;
    };
    // Chosen by its whole name, typed, from wherever the dialog opened.
    testtools::WhenModal([&song](QWidget *w) {
        auto *dialog = qobject_cast<shell::OpenDialog *>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow() && ManagerActive(dialog); }));
        Xdo({"type", "--delay", "10", song});
        Xdo({"key", "Return"});
        if (!WaitFor([&] { return !dialog->isVisible(); })) {
            ADD_FAILURE() << "the dialog stayed";
            dialog->reject();
        }
    });
    forms.MbFm()->N2Click();
    ASSERT_EQ(forms.MbFm()->KemMedia1()->FileName(), song);
    EXPECT_EQ(shownFolder(forms.MbFm()), folder);

    // A new run: other windows, the folder read from the user's configuration.
    {
        Forms again;
        EXPECT_EQ(shownFolder(again.MbFm()), folder);
    }
    // It is the user's configuration that holds it, for the next run to read
    // (the toolkit's own memory of the folder ends with this one).
    EXPECT_EQ(shell::OpenDialog::RememberedFolder(), folder);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir otherConfig;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherConfig.path()));
    EXPECT_TRUE(shell::OpenDialog::RememberedFolder().isEmpty());
    qputenv("XDG_CONFIG_HOME", config);
}
