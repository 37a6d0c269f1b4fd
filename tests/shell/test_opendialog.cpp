// A file named in GBK bytes (an older system's name) shows in the open dialogs:
// the toolkit's folder reader skips such names, so the dialog lists them apart,
// read as GB18030, and choosing one gives the alias the command line uses.
#include "media/KemMEDIAP.h"
#include "shell/MB001.h"
#include "shell/forms.h"
#include "shell/opendialog.h"
#include "support/modal.h"
#include "support/scripteddevice.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

// "测试片段.avi" and "说明.txt" in GBK.
const QByteArray kGbkClip = "\xb2\xe2\xca\xd4\xc6\xac\xb6\xce.avi";
const QByteArray kGbkText = "\xcb\xb5\xc3\xf7.txt";

class OpenDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid() && runtime.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        for (const QByteArray &name : {kGbkClip, kGbkText, QByteArray("plain.avi")})
            put(name);
    }
    void TearDown() override
    {
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    }
    QByteArray path(const QByteArray &name) const
    {
        return QFile::encodeName(dir.path()) + '/' + name;
    }
    void put(const QByteArray &name)
    {
        std::FILE *f = std::fopen(path(name).constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("RIFF", f);
        std::fclose(f);
    }
    // Whether alias and the file of name are the same file.
    bool same(const QString &alias, const QByteArray &name) const
    {
        struct stat a = {}, b = {};
        return ::stat(QFile::encodeName(alias).constData(), &a) == 0 &&
               ::stat(path(name).constData(), &b) == 0 && a.st_ino == b.st_ino &&
               a.st_dev == b.st_dev;
    }

    QTemporaryDir dir, runtime;
    QByteArray saved; // the runtime folder before the test
};

TEST_F(OpenDialogTest, TheToolkitSkipsAGbkNameAndTheDialogListsItApart)
{
    // What the toolkit's folder reader gives: the GBK names are not there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plain.avi"});

    shell::OpenDialog dialog(nullptr);
    dialog.setDirectory(dir.path());
    dialog.show();
    QListWidget *list = dialog.ForeignList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(list->count(), 1) << "the media file only, not the text file";
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("测试片段.avi"));
    EXPECT_TRUE(list->isVisible());

    // A double click on it chooses it.
    const QRect at = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000));
    ASSERT_EQ(dialog.Chosen().size(), 1);
    EXPECT_TRUE(same(dialog.Chosen().first(), kGbkClip)) << dialog.Chosen().first().toStdString();
    EXPECT_TRUE(dialog.Chosen().first().endsWith(QStringLiteral("测试片段.avi")));

    // A folder without such names shows no list.
    dialog.setDirectory(QDir::tempPath());
    dialog.show();
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    emit dialog.directoryEntered(dir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(dialog.Chosen().isEmpty()) << "a new showing is a new choice";
    dialog.reject();
}

TEST_F(OpenDialogTest, OpenAndPlayPlaysTheGbkNamedFileThroughItsAlias)
{
    ScriptedMci mci; // before the forms, so their device closes while it logs
    mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
    Forms forms;
    testtools::WhenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<shell::OpenDialog *>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        dialog->setDirectory(dir.path());
        emit dialog->directoryEntered(dir.path());
        QListWidget *list = dialog->ForeignList();
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        // Enter on the list opens the name, as a double click does.
        QTest::keyClick(list, Qt::Key_Return);
    });
    forms.MbFm()->N2Click();
    const QString opened = forms.MbFm()->KemMedia1()->FileName();
    EXPECT_TRUE(same(opened, kGbkClip)) << opened.toStdString();
}

} // namespace
