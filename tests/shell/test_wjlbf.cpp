// The play-list window: building the list, its selection rule, the modal
// results, drops, and the window's own geometry.
#include "shell/WJLBF.h"
#include "shell/guard.h"

#include "controls/kemjmbkf.h"
#include "packs/lbbutton.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each test gets a fresh TWJLBFM whose file dialog is replaced by a queue of scripted answers, so
// no real dialog opens and every run of the chooser is counted.
class PlaylistWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The chooser returns the front of answers and drops it; with the queue empty it returns
        // an empty list, which the window treats as a cancelled dialog. It records its parent so a
        // test can check the dialog belongs to the window.
        w.SetFileChooser([this](QWidget *parent) {
            ++chooserRuns;
            chooserParent = parent;
            if (answers.empty())
                return QStringList();
            QStringList next = answers.front();
            answers.pop_front();
            return next;
        });
    }

    // Finds a button by object name; a missing or differently typed child gives null, and the
    // following click would then fail.
    TLbButton *Button(const char *name) { return w.findChild<TLbButton *>(name); }

    // Presses "添加文件" with the dialog answering these files.
    void Add(const QStringList &files)
    {
        // Queued before the click because the click runs the chooser at once and uses up exactly
        // one queued answer.
        answers.push_back(files);
        QTest::mouseClick(Button("LbButton1"), Qt::LeftButton);
    }
    // Clicks "删除文件", which removes only the selected row.
    void Delete() { QTest::mouseClick(Button("LbButton2"), Qt::LeftButton); }

    QStringList Entries() const
    {
        QStringList out;
        for (int i = 0; i < w.ListBox1()->count(); ++i)
            out << w.ListBox1()->item(i)->text();
        return out;
    }

    // The selected index as the control panel sees it; the selection and the
    // current row must agree.
    int Selected() const
    {
        const QList<QListWidgetItem *> items = w.ListBox1()->selectedItems();
        // Taken from the selection, not from currentRow, so the two checks below catch a current
        // row left on an unselected item, e.g. an empty selection with currentRow 0.
        const int bySelection = items.isEmpty() ? -1 : w.ListBox1()->row(items.first());
        EXPECT_EQ(w.ListBox1()->currentRow(), bySelection);
        EXPECT_EQ(w.ItemIndex(), bySelection);
        return bySelection;
    }

    // Runs the window modally and lets `during` act while it is open.
    int RunModal(std::function<void()> during)
    {
        // The zero-delay timer fires only once exec() has started its event loop, so during() runs
        // while the window is really shown modally.
        QTimer::singleShot(0, &w, [this, during] {
            during();
            // A safety net: a button that fails to close the window must not
            // hang the run.
            if (w.isVisible())
                QTimer::singleShot(2000, &w, [this] { w.done(-1); });
        });
        return w.exec();
    }

    // One window per test, reused across loop passes, so a looping case starts from the previous
    // pass's state unless it clears it.
    TWJLBFM w;
    // Add pushes at the back and the chooser pops at the front, so answers are used in call order.
    std::deque<QStringList> answers;
    int chooserRuns = 0;
    QWidget *chooserParent = nullptr;
};

// Entries must equal these exactly, so the upper-case extension is kept as written.
const QStringList kThree = {"/media/a.avi", "/media/b.mp3", "/media/c.DAT"};
const QStringList kTwo = {"/media/d.vob", "/media/e.mpg"};

TEST_F(PlaylistWindow, AddingToAnEmptyListSelectsTheFirstAndMoreKeepTheSelection)
{
    Add(kThree);
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(chooserParent, &w);
    EXPECT_EQ(Entries(), kThree);
    EXPECT_EQ(Selected(), 0);

    // Row 2 is set by hand; the next Add must keep it because the list is no longer empty.
    w.ListBox1()->setCurrentRow(2);
    Add(kTwo);
    EXPECT_EQ(Entries(), kThree + kTwo);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(PlaylistWindow, DeletingTheSelectedEntryLeavesNoSelection)
{
    // The first, middle and last of five rows cover both ends of the list.
    for (const int selected : {0, 2, 4}) {
        SCOPED_TRACE(selected);
        // Cleared so each pass starts from an empty list, where Add selects row 0 again.
        w.ListBox1()->clear();
        Add(kThree + kTwo);
        w.ListBox1()->setCurrentRow(selected);
        Delete();
        QStringList expected = kThree + kTwo;
        expected.removeAt(selected);
        EXPECT_EQ(Entries(), expected);
        // Deleting does not move the selection to a neighbour row.
        EXPECT_EQ(Selected(), -1);
        EXPECT_TRUE(w.ListBox1()->selectedItems().isEmpty());
    }
}

TEST_F(PlaylistWindow, NothingSelectedMeansNothingDeletedAndTheNextAddSelectsEntryZero)
{
    // Delete on an empty list must change nothing.
    Delete(); // empty list
    EXPECT_TRUE(Entries().isEmpty());

    Add(kThree);
    w.ListBox1()->setCurrentRow(1);
    Delete();
    // A no-op, because the first Delete left nothing selected.
    Delete(); // nothing selected now
    EXPECT_EQ(Entries(), QStringList({kThree[0], kThree[2]}));
    EXPECT_EQ(Selected(), -1);

    // Entry 0 is the old first entry, not the first one just added.
    Add(kTwo);
    EXPECT_EQ(Entries(), QStringList({kThree[0], kThree[2]}) + kTwo);
    // The list was not empty, yet with nothing selected Add picks row 0, which is the earlier
    // "/media/a.avi".
    EXPECT_EQ(Selected(), 0);
}

// The control panel reads the current row as the play position, so Qt's view
// must never keep a cursor on a row that is not selected.
TEST_F(PlaylistWindow, TheCurrentRowIsAlwaysTheSelectedRow)
{
    // Entries put straight into the list box, then focus: the view would put
    // its cursor on row 0.
    w.ListBox1()->addItems(kThree);
    // Shown so the focus event reaches a visible view.
    w.show();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w.ListBox1(), &focus);
    EXPECT_EQ(Selected(), -1);

    // Ctrl-click on the selected row takes the selection away.
    QListWidget *list = w.ListBox1();
    list->setCurrentRow(1);
    // In single-selection mode a Ctrl-click deselects row 1; the current row must follow to -1
    // instead of staying at 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Selected(), -1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(Selected(), 2);
}

TEST_F(PlaylistWindow, CancelledDialogChangesNothing)
{
    Add(kThree);
    // Add had selected row 0, so this Delete leaves two entries and no selection.
    Delete(); // entries, no selection
    const QStringList before = Entries();
    // An empty answer stands for a cancelled dialog: the chooser still runs (count 2), nothing is
    // appended and no row is selected despite the empty selection.
    Add({});
    EXPECT_EQ(chooserRuns, 2);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Selected(), -1);
}

TEST_F(PlaylistWindow, AFileAlreadyListedIsListedAgain)
{
    // Duplicates within one pick and across picks are all kept, giving three identical rows.
    Add({kThree[0], kThree[0]});
    Add({kThree[0]});
    EXPECT_EQ(Entries(), QStringList(3, kThree[0]));
}

TEST_F(PlaylistWindow, AppendFilesStoresFullPathsWithTheSameSelectionRule)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    // Relative names resolve against the current directory at the moment of AppendFiles, so it is
    // switched to a temporary one and restored right after.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    w.AppendFiles({"film.avi", "/abs/song.mp3"});
    QDir::setCurrent(previous);

    EXPECT_EQ(Entries(), QStringList({QDir(dir.path()).absoluteFilePath("film.avi"),
                                      QStringLiteral("/abs/song.mp3")}));
    EXPECT_EQ(Selected(), 0);
    w.ListBox1()->setCurrentRow(1);
    w.AppendFiles({"/abs/x.wmv"});
    EXPECT_EQ(Selected(), 1);
    Delete();
    // Appending nothing leaves the selection empty, whereas appending files with nothing selected
    // would pick row 0.
    w.AppendFiles({});
    EXPECT_EQ(Selected(), -1);
}

// One way of closing the modal window and the exec result it must yield; how labels the trace.
struct CloseCase
{
    const char *how;
    std::function<void(TWJLBFM &)> close;
    int result;
};

TEST_F(PlaylistWindow, ConfirmGivesOneAndCancelGivesTwo)
{
    const CloseCase cases[] = {
        {"confirm",
         [](TWJLBFM &d) {
             QTest::mouseClick(d.findChild<TLbButton *>("LbButton3"), Qt::LeftButton);
         },
         mrOk},
        {"cancel",
         [](TWJLBFM &d) {
             QTest::mouseClick(d.findChild<TLbButton *>("LbButton4"), Qt::LeftButton);
         },
         mrCancel},
        {"escape key", [](TWJLBFM &d) { QTest::keyClick(&d, Qt::Key_Escape); }, mrCancel},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.how);
        // Read inside during because isModal and isVisible only show the modal state while exec
        // runs.
        bool shownModally = false;
        EXPECT_EQ(RunModal([&] {
                      shownModally = w.isVisible() && w.isModal();
                      // If this fails to end the loop, the safety net in RunModal ends it with -1
                      // after two seconds.
                      c.close(w);
                  }),
                  c.result);
        EXPECT_TRUE(shownModally);
        // exec has returned and the window is hidden, so the next case can reuse w.
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(PlaylistWindow, CancelKeepsWhatWasAddedForTheNextVisit)
{
    EXPECT_EQ(RunModal([&] {
                  Add(kThree);
                  Add(kTwo);
                  w.ListBox1()->setCurrentRow(3);
                  // Cancel keeps the rows added during this visit; they stay on the same object
                  // for the next exec.
                  QTest::mouseClick(Button("LbButton4"), Qt::LeftButton);
              }),
              mrCancel);
    EXPECT_EQ(Entries(), kThree + kTwo);

    QStringList seen;
    EXPECT_EQ(RunModal([&] {
                  seen = Entries();
                  QTest::mouseClick(Button("LbButton3"), Qt::LeftButton);
              }),
              mrOk);
    EXPECT_EQ(seen, kThree + kTwo);
    // The row chosen before cancelling is still selected after the second visit.
    EXPECT_EQ(Selected(), 3);
}

// The caller owns the result; tests hold it in a unique_ptr because the drag and drop events only
// point at the data.
QMimeData *Urls(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST_F(PlaylistWindow, DroppedLocalFilesAreAppended)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString one = dir.filePath("one.avi"), three = dir.filePath("three.mpg");
    for (const QString &path : {one, three}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written non-empty, since an empty file would be refused.
        f.write("RIFF");
    }
    // Two local files, a remote URL and a directory: only the two files should be listed, in their
    // order.
    const std::unique_ptr<QMimeData> files(
        Urls({QUrl::fromLocalFile(one), QUrl("http://example.org/two.avi"),
              QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(three)}));

    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, files.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Entries(), QStringList({one, three}));
    // The list was empty, so a drop follows the same rule as Add and selects row 0.
    EXPECT_EQ(Selected(), 0);
}

TEST_F(PlaylistWindow, NamesThatAreNotUtf8AreListedFromADropAndExplainedFromTheDialog)
{
    QTemporaryDir dir, runtime;
    // Pointed at a throwaway directory for this test only and unset at its end.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QStringList shown;
    // Collects error texts instead of showing them, so the test can count them.
    shell::SetErrorPresenter([&](const QString &text, const QString &) { shown << text; });

    // A drop carries the name's bytes ("测试" in GBK), percent-encoded.
    const QByteArray gbk = QFile::encodeName(dir.path()) + "/\xb2\xe2\xca\xd4.avi";
    // Opened with the raw byte path so the name's bytes reach the file system unchanged.
    const int fd = ::open(gbk.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "RIFF", 4), 4); // an empty file would be refused
    ::close(fd);
    const std::unique_ptr<QMimeData> files(
        Urls({QUrl::fromEncoded("file://" + gbk.toPercentEncoding("/"))}));
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, files.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    ASSERT_EQ(Entries().size(), 1);
    // The stored entry need not be the byte name; it only has to be a path that exists.
    EXPECT_TRUE(QFileInfo::exists(Entries()[0])) << "the listed name opens the dropped file";
    // The window shows the name the user gave, not the alias that opens it.
    const auto *rows = static_cast<QStyledItemDelegate *>(w.ListBox1()->itemDelegate());
    EXPECT_EQ(rows->displayText(Entries()[0], QLocale()), dir.path() + QStringLiteral("/测试.avi"));
    EXPECT_TRUE(shown.isEmpty());

    // The dialog's lossy reading of such a name cannot be opened: it is not
    // listed and the user is told; the readable name beside it is listed.
    const QString lossy = QString::fromUtf8(gbk);
    // One unreadable and one readable name in a single pick: with the dropped row this must make
    // two rows.
    Add({lossy, QStringLiteral("/clips/plain.avi")});
    EXPECT_EQ(Entries().size(), 2);
    EXPECT_EQ(Entries()[1], QStringLiteral("/clips/plain.avi"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(lossy));

    // Reset to a silent presenter so the lambda holding the local shown is not called after this
    // test returns.
    shell::SetErrorPresenter([](const QString &, const QString &) {});
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PlaylistWindow, DragsWithoutLocalFilesAreRefused)
{
    const std::unique_ptr<QMimeData> remote(Urls({QUrl("http://example.org/a.avi")}));
    auto text = std::make_unique<QMimeData>();
    text->setText("/clips/one.avi");
    for (const QMimeData *data : {remote.get(), text.get()}) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        // Events start out accepted; clearing first means isAccepted afterwards shows only what
        // the window did.
        enter.ignore();
        QCoreApplication::sendEvent(&w, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(PlaylistWindow, IsABorderless493By350WindowCentredOnTheDesktopAtEveryShow)
{
    EXPECT_EQ(w.windowTitle(), QStringLiteral("文件列表"));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Integer division on the primary screen's geometry; e.g. a 1920 x 1080 screen at the origin
    // gives (713, 365).
    const QPoint centred(desktop.x() + (desktop.width() - 493) / 2,
                         desktop.y() + (desktop.height() - 350) / 2);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        w.show();
        EXPECT_EQ(w.size(), QSize(493, 350));
        EXPECT_EQ(w.geometry().topLeft(), centred);
        // Moved away before hiding so the second show proves the window re-centres instead of
        // keeping its last place.
        w.move(centred + QPoint(37, -21)); // dragged away before closing
        w.hide();
    }
}

TEST_F(PlaylistWindow, RowsAre18PixelsAndTheListShowsWholeRows)
{
    Add(kThree);
    w.show();
    QListWidget *list = w.ListBox1();
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 18);
    // Row 2 starts at 36 = 2 x 18, so rows have no spacing between them.
    EXPECT_EQ(list->visualItemRect(list->item(2)).top(), 36);
    // A whole multiple of 18 means no partly visible row at the bottom.
    EXPECT_EQ(list->viewport()->height() % 18, 0);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
}

// What a click at a point of the window lands on, including the cancel button
// that belongs to the window yet lies over the button strip.
TEST_F(PlaylistWindow, ClicksLandOnTheControlsLaidOutOnTheFrame)
{
    w.show();
    const struct
    {
        QPoint at;
        const char *name;
        const char *caption;
    } cases[] = {
        {{16 + 6 + 37, 16 + 4 + 11}, "LbButton1", "添加文件"},
        {{16 + 86 + 37, 16 + 4 + 11}, "LbButton2", "删除文件"},
        {{16 + 301 + 37, 16 + 4 + 11}, "LbButton3", "确    定"},
        {{397 + 37, 20 + 11}, "LbButton4", "取    消"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // childAt returns the topmost child, so at (434, 31) the cancel button must win over the
        // strip beneath it.
        auto *button = qobject_cast<TLbButton *>(w.childAt(c.at));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    }
    // childAt can return an inner widget such as the viewport, hence isAncestorOf rather than
    // equality.
    EXPECT_TRUE(w.ListBox1()->isAncestorOf(w.childAt(QPoint(16 + 230, 56 + 137))));
    EXPECT_EQ(w.childAt(QPoint(3, 3)), w.findChild<TKemJMBK *>("KemJMBK1"));
}

void SendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    // The local position is mapped from the global one through the target, so both describe the
    // same spot.
    QMouseEvent e(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

TEST_F(PlaylistWindow, LeftPressOnTheFrameDragsTheWindowButNotOnTheStripOrTheList)
{
    w.show();
    const struct
    {
        const char *name;
        QPoint at; // in window coordinates
        bool moves;
    } cases[] = {
        {"KemJMBK1", {8, 200}, true},
        {"Panel1", {250, 30}, false},
        {"ListBox1", {250, 300}, false},
    };
    const QPoint delta(40, 25);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset each pass so every case starts from the same place.
        w.move(100, 100);
        const QPoint from = w.mapToGlobal(c.at);
        QWidget *target = w.childAt(c.at);
        ASSERT_NE(target, nullptr);
        // Press, move by delta with the button held, then release: a whole drag sent straight to
        // the child under the point.
        SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(target, QEvent::MouseMove, from + delta, Qt::NoButton, Qt::LeftButton);
        SendMouse(target, QEvent::MouseButtonRelease, from + delta, Qt::LeftButton, Qt::NoButton);
        // Only a frame drag moves the window, by exactly delta: (100, 100) + (40, 25) = (140,
        // 125).
        EXPECT_EQ(w.pos(), c.moves ? QPoint(140, 125) : QPoint(100, 100));
    }
}

} // namespace
