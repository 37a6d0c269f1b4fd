// A play-list file handed to the windows (dropped on the panel or on the
// play-list window, chosen in the play list's add, typed into "打开文件播放")
// fills the play list with its entries, missing ones and addresses included,
// and plays from its first where a list of files would play.
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/panelfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

class PlayListFiles : public PanelFixture
{
protected:
    PlayListFiles() : PanelFixture(250) {}

    void SetUp() override
    {
        // Something in each song: an empty file is refused where files are checked.
        for (const char *name : {"a.mpg", "sub/b.mpg"}) {
            QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\x00\x00\x01\xBA", 4);
        }
        writeList("list.m3u8", "#EXTM3U\n#EXTINF:3,A\na.mpg\nsub/b.mpg\nmissing.mpg\n"
                               "http://127.0.0.1:9/live.mp3\n");
        writeList("empty.m3u", "#EXTM3U\n# nothing here\n");
        entries = {dir.filePath("a.mpg"), dir.filePath("sub/b.mpg"), dir.filePath("missing.mpg"),
                   QStringLiteral("http://127.0.0.1:9/live.mp3")};
        forms.WJLBFM()->AppendFiles({before = file(QStringLiteral("before.mpg"))});
    }

    void writeList(const char *name, const QByteArray &text)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    void drop(QWidget *target, const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < forms.WJLBFM()->ListBox1()->count(); ++i)
            out << forms.WJLBFM()->ListBox1()->item(i)->text();
        return out;
    }

    std::string lastOpened() const
    {
        const MciCall *open = mci.last(MCI_OPEN);
        return open ? open->element : std::string();
    }

    QStringList entries;
    QString before;
};

enum class Way { DropOnPanel, DropOnList, ListAdd, OpenAndPlay };

const struct
{
    const char *name;
    Way way;
    bool plays; // the list's first entry plays, as a list of files would
} kWays[] = {
    {"dropped on the control panel", Way::DropOnPanel, true},
    {"dropped on the play-list window", Way::DropOnList, false},
    {"chosen in the play list's add", Way::ListAdd, false},
    {"typed into open-and-play", Way::OpenAndPlay, true},
};

TEST_F(PlayListFiles, EachWayFillsThePlayListWithTheEntriesAndPlaysWhereFilesWould)
{
    for (const auto &w : kWays) {
        SCOPED_TRACE(w.name);
        for (const char *list : {"list.m3u8", "empty.m3u"}) {
            SCOPED_TRACE(list);
            const QString path = dir.filePath(QString::fromLatin1(list));
            const bool empty = QByteArray(list) == "empty.m3u";
            errors.clear();
            mci.clearLog();
            const QStringList had = listed();
            switch (w.way) {
            case Way::DropOnPanel:
                drop(forms.MbFm(), path);
                break;
            case Way::DropOnList:
                drop(forms.WJLBFM(), path);
                break;
            case Way::ListAdd:
                forms.WJLBFM()->SetFileChooser([path](QWidget *) { return QStringList{path}; });
                forms.WJLBFM()->LbButton1Click();
                break;
            case Way::OpenAndPlay:
                forms.MbFm()->SetFileChooser([path] { return path; });
                forms.MbFm()->N2Click();
                break;
            }
            // A message told once no medium is opening comes from the loop.
            QCoreApplication::processEvents();
            if (empty) {
                EXPECT_EQ(listed(), had);
                ASSERT_EQ(errors.size(), 1);
                EXPECT_TRUE(errors.first().contains(QStringLiteral("empty.m3u")))
                    << errors.first().toStdString();
                EXPECT_TRUE(mci.calls(MCI_OPEN).empty());
                continue;
            }
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
            EXPECT_EQ(listed(), had + entries);
            if (w.plays) {
                EXPECT_EQ(lastOpened(), entries.first().toStdString());
                EXPECT_EQ(forms.WJLBFM()->ItemIndex(), had.size());
                EXPECT_TRUE(forms.MbFm()->AutoAdvance);
            } else {
                EXPECT_TRUE(mci.calls(MCI_OPEN).empty());
            }
        }
    }
}

TEST_F(PlayListFiles, TheListsEntriesPlayInTurnTheMissingOneSkippedTheAddressOpened)
{
    drop(forms.MbFm(), dir.filePath(QStringLiteral("list.m3u8")));
    ASSERT_EQ(lastOpened(), entries[0].toStdString());
    TMbFm *panel = forms.MbFm();
    // Played to its end, each entry gives way to the next by the list's timer.
    const auto playThrough = [&] {
        mci.setStatus(MCI_STATUS_POSITION, 250);
        panel->Timer1Timer();
        mci.setStatus(MCI_STATUS_POSITION, 0);
    };
    playThrough();
    EXPECT_EQ(lastOpened(), entries[1].toStdString());
    // The missing entry is passed over: the address after it opens next.
    playThrough();
    EXPECT_EQ(panel->CurrentFile, entries[2]);
    EXPECT_EQ(lastOpened(), entries[1].toStdString());
    playThrough();
    EXPECT_EQ(lastOpened(), entries[3].toStdString());
    // And round to the first entry of the whole play list.
    playThrough();
    EXPECT_EQ(lastOpened(), before.toStdString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
}

} // namespace
