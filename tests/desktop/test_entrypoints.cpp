// Bad input through each way media reaches a running player: a drop on the
// control panel, the play-list window's add, a second launch, MPRIS OpenUri
// and the typed address. Each input plays, gets an error text, or is skipped
// as the rules say, and the play list keeps every entry it had.
#include "desktopplayer.h"
#include "media/KemMEDIAP.h"
#include "packs/lbbutton.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/guard.h"
#include "shell/launch.h"
#include "support/discimages.h"
#include "support/media.h"
#include "support/modal.h"
#include "utilities/KemQUFmF.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <iostream>

#include <sys/stat.h>

namespace {

enum class Way { Drop, ListWindow, SecondLaunch, Mpris, Address };
enum class Seen { Plays, ErrorText, Nothing };

const char *describe(Seen s)
{
    return s == Seen::Plays ? "plays" : s == Seen::ErrorText ? "error text" : "nothing (skipped)";
}

const char *describe(Way w)
{
    switch (w) {
    case Way::Drop:
        return "drop";
    case Way::ListWindow:
        return "play-list window";
    case Way::SecondLaunch:
        return "second launch";
    case Way::Mpris:
        return "MPRIS OpenUri";
    case Way::Address:
        return "typed address";
    }
    return "";
}

// "测试片段.avi" in GBK.
const QByteArray kGbkName = "\xb2\xe2\xca\xd4\xc6\xac\xb6\xce.avi";

struct Input
{
    QByteArray name; // the file name's bytes
    enum Kind { Clip, Empty, Noise, Folder, Missing, SelfList, RefusedList } kind;
    // What the user sees through drop, play-list window, second launch,
    // MPRIS and typed address.
    Seen expected[5];
};

constexpr Seen P = Seen::Plays, E = Seen::ErrorText, N = Seen::Nothing;

const Input kInputs[] = {
    {"clip.avi", Input::Clip, {P, P, P, P, P}},
    {"zero.avi", Input::Empty, {E, E, E, E, E}},
    {"noise.mpg", Input::Noise, {E, E, E, E, E}},
    // Folders are not dropped; the list keeps a folder entry it was given
    // and passes over it, telling it; the device refuses a typed one. A
    // launch, a drop or an OpenUri tells the user what it could not open.
    {"folder.avi", Input::Folder, {N, E, E, E, E}},
    {"missing.avi", Input::Missing, {E, E, E, E, E}},
    {"self.asx", Input::SelfList, {E, E, E, E, E}},
    {"refused.asx", Input::RefusedList, {E, E, E, E, E}},
    // Bytes travel through drops, launches and addresses; a dialog's lossy
    // listing gets its message, and the lossy name cannot be typed.
    {kGbkName, Input::Clip, {P, E, P, P, E}},
};

// A local file's address, its name's bytes as they are.
QUrl FileUrl(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

class EntryPoints : public DesktopPlayer, public ::testing::WithParamInterface<Way>
{
protected:
    // The input's path as bytes, made as its kind says.
    QByteArray make(const Input &in)
    {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + in.name;
        const QString text = QFile::decodeName(path);
        switch (in.kind) {
        case Input::Clip: {
            const QByteArray bytes = testtools::ReadFile(testmedia::path("red.avi"));
            std::FILE *f = std::fopen(path.constData(), "wb");
            EXPECT_NE(f, nullptr);
            if (f) {
                std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
                std::fclose(f);
            }
            break;
        }
        case Input::Empty:
            testtools::WriteFile(text, "");
            break;
        case Input::Noise: {
            QByteArray b(65536, '\0');
            QRandomGenerator gen(7);
            for (char &c : b)
                c = char(gen.generate() & 0xff);
            testtools::WriteFile(text, b);
            break;
        }
        case Input::Folder:
            QDir().mkpath(text);
            break;
        case Input::Missing:
            break;
        case Input::SelfList:
            testtools::WriteFile(text, "<asx><entry><ref href=\"self.asx\"/></entry></asx>");
            break;
        case Input::RefusedList:
            testtools::WriteFile(
                text, "<asx><entry><ref href=\"av://lavfi:sine\"/></entry><entry href=\"fd://0\"/>"
                      "</asx>");
            break;
        }
        return path;
    }

    // Adds the file in the play-list window, selects it and confirms, as a
    // user does; a name the window refuses leaves nothing to select.
    void listWindow(const QByteArray &path)
    {
        TWJLBFM *list = forms.WJLBFM();
        // A dialog lists names that are not UTF-8 lossily.
        list->SetFileChooser([path](QWidget *) { return QStringList{QFile::decodeName(path)}; });
        QTimer::singleShot(0, list, [list] {
            const int before = list->ListBox1()->count();
            list->LbButton1Click();
            const int after = list->ListBox1()->count();
            list->SetItemIndex(after - 1);
            const char *button = after > before ? "LbButton3" : "LbButton4";
            QTest::mouseClick(list->findChild<TLbButton *>(QLatin1String(button)), Qt::LeftButton);
        });
        shell::RunGuarded([this] { forms.MbFm()->KemBUTT8Click(); });
    }

    // The real program launched again with the file's bytes on its command line.
    void secondLaunch(const QByteArray &path)
    {
        QString escaped;
        for (const char c : path)
            escaped += QStringLiteral("\\0%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
        launchAgain(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\""),
                     QStringLiteral(ZANTOR_PLAYER_BIN), escaped});
    }

    void mpris(const QByteArray &path)
    {
        client.player(QStringLiteral("OpenUri"),
                      {QString::fromLatin1("file://" + path.toPercentEncoding("/"))});
    }

    void address(const QByteArray &path)
    {
        const QString text = QFile::decodeName(path);
        testtools::WhenModal([text](QWidget *w) {
            auto *form = qobject_cast<TKemQUForm *>(w);
            ASSERT_NE(form, nullptr);
            form->Edit1()->setText(text);
            form->BitBtn1()->click();
        });
        shell::RunGuarded([this] { forms.MbFm()->N10Click(); });
    }

    Seen deliver(Way way, const QByteArray &path)
    {
        errors.clear();
        switch (way) {
        case Way::Drop:
            drop({FileUrl(path)});
            break;
        case Way::ListWindow:
            listWindow(path);
            break;
        case Way::SecondLaunch:
            secondLaunch(path);
            break;
        case Way::Mpris:
            mpris(path);
            break;
        case Way::Address:
            address(path);
            break;
        }
        TKemMedia *media = forms.MbFm()->KemMedia1();
        // The input itself plays (an alias of its name counts): the same file.
        const auto playing = [&] {
            struct stat want = {}, got = {};
            return media->Mode() == dmPlaying && ::stat(path.constData(), &want) == 0 &&
                   ::stat(QFile::encodeName(media->FileName()).constData(), &got) == 0 &&
                   want.st_dev == got.st_dev && want.st_ino == got.st_ino;
        };
        // Commands from outside run once the loop turns; an error may come
        // from a queued open.
        (void)QTest::qWaitFor([&] { return !errors.isEmpty() || playing(); }, 5000);
        if (!errors.isEmpty())
            return Seen::ErrorText;
        return playing() ? Seen::Plays : Seen::Nothing;
    }
};

TEST_P(EntryPoints, EachInputPlaysIsRefusedOrIsSkippedAndTheListKeepsItsEntries)
{
    const Way way = GetParam();
    std::cout << "input -> what the user saw (" << describe(way) << ")\n";
    for (const Input &in : kInputs) {
        const QString label = QString::fromLocal8Bit(in.name.toPercentEncoding("/."));
        SCOPED_TRACE(label.toStdString());
        const QStringList before = listed();
        const Seen seen = deliver(way, make(in));
        std::cout << "  " << label.toStdString() << " -> " << describe(seen)
                  << (errors.isEmpty() ? "" : ": " + errors.first().left(40).toStdString()) << "\n";
        EXPECT_EQ(seen, in.expected[int(way)]) << describe(seen);
        EXPECT_LE(errors.size(), 1) << "one message at most";
        const QStringList after = listed();
        EXPECT_EQ(after.mid(0, before.size()), before) << "every entry stays listed";
        EXPECT_LE(after.size(), before.size() + 1);
        // The program still answers, and the next input starts from stopped.
        shell::RunGuarded([this] { forms.MbFm()->KemBUTT4Click(); });
    }
}

// A hand-over of several names whose first is empty: the names that cannot be
// played are told in one message and not listed, and the first of the others
// plays.
TEST_P(EntryPoints, AHandOverStartingWithAnEmptyFilePlaysTheOthers)
{
    const Way way = GetParam();
    if (way != Way::Drop && way != Way::SecondLaunch)
        GTEST_SKIP() << "one name at a time";
    const QByteArray zero = make({"zero.avi", Input::Empty, {}});
    const QByteArray clip = make({"clip.avi", Input::Clip, {}});
    const QByteArray missing = make({"missing.avi", Input::Missing, {}});
    const QByteArray other = make({"other.avi", Input::Clip, {}});
    const QList<QByteArray> paths = {zero, clip, missing, other};
    const QStringList before = listed();
    if (way == Way::Drop) {
        QList<QUrl> urls;
        for (const QByteArray &p : paths)
            urls << FileUrl(p);
        drop(urls);
    } else {
        QStringList names;
        for (const QByteArray &p : paths)
            names << QFile::decodeName(p);
        launcher.Open(names);
    }
    TKemMedia *media = forms.MbFm()->KemMedia1();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return media->Mode() == dmPlaying && !errors.isEmpty(); }, 10000))
        << "mode " << int(media->Mode()) << ", " << errors.size() << " messages";
    EXPECT_EQ(media->FileName(), QFile::decodeName(clip));
    ASSERT_EQ(errors.size(), 1);
    for (const QByteArray &told : {zero, missing})
        EXPECT_TRUE(errors.first().contains(QFile::decodeName(told)))
            << errors.first().toStdString();
    const QStringList added = {QFile::decodeName(clip), QFile::decodeName(other)};
    EXPECT_EQ(listed(), before + added);
}

INSTANTIATE_TEST_SUITE_P(Ways, EntryPoints,
                         ::testing::Values(Way::Drop, Way::ListWindow, Way::SecondLaunch,
                                           Way::Mpris, Way::Address),
                         [](const auto &way) {
                             QString name = QString::fromLatin1(describe(way.param));
                             name.remove(u' ').remove(u'-');
                             return name.toStdString();
                         });

} // namespace
