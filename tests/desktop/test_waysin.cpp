// Every way a name reaches the player (the command line at start-up, a second
// launch, a drop, the open dialog, the desktop's OpenUri) with every kind of
// name (a media file, an album of audio files under a cue sheet, a video CD
// image, a play-list file that names itself among its entries, lists with
// entries that cannot be played, a missing name): each kind plays the same
// way whichever way it came, on the real engine. And a file that cannot be
// played, handed to a player that plays a film, is told by name while the
// film plays on.
#include "desktopplayer.h"
#include "media/KemMEDIAP.h"
#include "platform/drives/drives.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/guard.h"
#include "shell/launch.h"
#include "support/discimages.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <tuple>

namespace {

enum class Way { CommandLine, SecondLaunch, Drop, Dialog, Bus };
enum class Kind { File, Album, Image, PlayList, ListMissingFirst, ListUnreachable, Missing };

// An address nothing answers at.
const QString kUnreachable = QStringLiteral("http://127.0.0.1:9/song.mp3");

const char *describe(Way w)
{
    switch (w) {
    case Way::CommandLine:
        return "CommandLine";
    case Way::SecondLaunch:
        return "SecondLaunch";
    case Way::Drop:
        return "Drop";
    case Way::Dialog:
        return "OpenDialog";
    case Way::Bus:
        return "OpenUri";
    }
    return "";
}

const char *describe(Kind k)
{
    switch (k) {
    case Kind::File:
        return "File";
    case Kind::Album:
        return "AlbumCue";
    case Kind::Image:
        return "ImageCue";
    case Kind::PlayList:
        return "PlayListFile";
    case Kind::ListMissingFirst:
        return "ListMissingFirst";
    case Kind::ListUnreachable:
        return "ListUnreachable";
    case Kind::Missing:
        return "MissingName";
    }
    return "";
}

// No optical drive at first: a disc named becomes the first one. A base put
// before the player's, so that the table is in place before the windows are made.
struct NoOpticalDrive
{
    drives::ScopedTable table{drives::Table{{'c', {drives::dtFixed, QDir::tempPath()}}}};
};

class Player : private NoOpticalDrive, public DesktopPlayer
{
protected:
    QString at(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The name the kind gives, made in the test's folder.
    QString make(Kind kind)
    {
        switch (kind) {
        case Kind::File:
            EXPECT_TRUE(QFile::copy(testmedia::path("red.avi"), at("clip.avi")));
            return at("clip.avi");
        case Kind::Album:
            // Two 2 s tracks in one WAV file.
            EXPECT_TRUE(testtools::Run("ffmpeg",
                                       {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                                        "-i", "sine=frequency=440:duration=4:sample_rate=44100",
                                        "-ac", "2", "album.wav"},
                                       dir.path()));
            EXPECT_TRUE(testtools::WriteFile(at("album.cue"),
                                             "FILE \"album.wav\" WAVE\r\n"
                                             "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                             "  TRACK 02 AUDIO\r\n    INDEX 01 00:02:00\r\n"));
            return at("album.cue");
        case Kind::Image:
            EXPECT_TRUE(testtools::MakeVideoCd(dir.path(), 2, 1, "vcd"));
            return at("vcd.cue");
        case Kind::PlayList:
            EXPECT_TRUE(QFile::copy(testmedia::path("red.avi"), at("one.avi")));
            EXPECT_TRUE(QFile::copy(testmedia::path("green.avi"), at("two.avi")));
            // The list names itself between its entries.
            EXPECT_TRUE(
                testtools::WriteFile(at("list.m3u"), "#EXTM3U\none.avi\nlist.m3u\ntwo.avi\n"));
            return at("list.m3u");
        case Kind::ListMissingFirst:
            EXPECT_TRUE(QFile::copy(testmedia::path("red.avi"), at("one.avi")));
            EXPECT_TRUE(testtools::WriteFile(
                at("gone.m3u"),
                "file://" + QUrl::toPercentEncoding(at("gone.avi"), "/") + "\none.avi\n"));
            return at("gone.m3u");
        case Kind::ListUnreachable:
            EXPECT_TRUE(
                testtools::WriteFile(at("far.pls"), "[playlist]\nFile1=" + kUnreachable.toUtf8() +
                                                        "\nNumberOfEntries=1\n"));
            return at("far.pls");
        case Kind::Missing:
            return at("missing.avi");
        }
        return {};
    }

    void deliver(Way way, const QString &name)
    {
        switch (way) {
        case Way::CommandLine: {
            // As the program's entry does: checked, the disc put first before
            // the windows arm their monitor, played once the loop runs.
            const shell::Launch launch = shell::CheckLaunch({name});
            shell::Launcher::UseDisc(launch);
            launcher.Start(launch);
            break;
        }
        case Way::SecondLaunch:
            launchAgain(QStringLiteral(ZANTOR_PLAYER_BIN), {name});
            break;
        case Way::Drop:
            drop({QUrl::fromLocalFile(name)});
            break;
        case Way::Dialog:
            // The name as the dialog gives it back, typed or chosen.
            forms.MbFm()->SetFileChooser([name] { return name; });
            shell::RunGuarded([this] { forms.MbFm()->N2Click(); });
            break;
        case Way::Bus:
            client.player(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(name).toString()});
            break;
        }
    }

    bool playing(const QString &endsWith)
    {
        TKemMedia *media = forms.MbFm()->KemMedia1();
        return media->Mode() == dmPlaying &&
               media->FileName().endsWith(endsWith, Qt::CaseInsensitive);
    }
};

class WaysIn : public Player, public ::testing::WithParamInterface<std::tuple<Way, Kind>>
{
};

TEST_P(WaysIn, EachKindPlaysAsItsKindWhicheverWayItCame)
{
    const auto [way, kind] = GetParam();
    const QString name = make(kind);
    ASSERT_FALSE(HasFailure());
    const QStringList before = listed();
    deliver(way, name);
    TMbFm *panel = forms.MbFm();
    switch (kind) {
    case Kind::File:
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing(name); }, 10000));
        break;
    case Kind::Album:
        // Track by track, as an audio CD.
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("Track01.cda"); }, 10000))
            << panel->KemMedia1()->FileName().toStdString();
        EXPECT_TRUE(panel->DiscSource);
        EXPECT_EQ(panel->FileCount, 2);
        break;
    case Kind::Image:
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("AVSEQ01.DAT"); }, 10000))
            << panel->KemMedia1()->FileName().toStdString();
        EXPECT_TRUE(panel->DiscSource);
        EXPECT_EQ(panel->FileCount, 2);
        break;
    case Kind::PlayList:
        // Its entries, not the list itself, fill the play list once each.
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing(at("one.avi")); }, 10000))
            << panel->KemMedia1()->FileName().toStdString();
        EXPECT_EQ(listed(), (before + QStringList{at("one.avi"), at("two.avi")}));
        EXPECT_TRUE(panel->AutoAdvance);
        break;
    case Kind::ListMissingFirst:
        // The missing entry is passed over and told; the next one plays.
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing(at("one.avi")); }, 10000))
            << panel->KemMedia1()->FileName().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
        EXPECT_TRUE(errors.first().contains(at("gone.avi") + QStringLiteral("：找不到该文件")))
            << errors.first().toStdString();
        EXPECT_EQ(listed(), (before + QStringList{at("gone.avi"), at("one.avi")}));
        break;
    case Kind::ListUnreachable:
        // Said, not silently nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 15000));
        EXPECT_TRUE(errors.first().contains(kUnreachable + QStringLiteral("：")))
            << errors.first().toStdString();
        EXPECT_NE(panel->KemMedia1()->Mode(), dmPlaying);
        break;
    case Kind::Missing:
        // Told in one box that names it; nothing is listed or played.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 10000));
        EXPECT_TRUE(errors.first().contains(name + QStringLiteral("：找不到该文件")))
            << errors.first().toStdString();
        EXPECT_EQ(listed(), before);
        EXPECT_NE(panel->KemMedia1()->Mode(), dmPlaying);
        break;
    }
    // Nothing else to tell (what is told is shown from the event loop); one box at most.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const bool tells =
        kind == Kind::Missing || kind == Kind::ListMissingFirst || kind == Kind::ListUnreachable;
    EXPECT_EQ(errors.size(), tells ? 1 : 0) << errors.join(u'\n').toStdString();
    shell::RunGuarded([panel] { panel->KemBUTT4Click(); });
}

// A film plays when a file the engine cannot play is handed in.
class BadFileWhilePlaying : public Player, public ::testing::WithParamInterface<Way>
{
};

TEST_P(BadFileWhilePlaying, IsToldByNameAndTheFilmPlaysOnFromWhereItWas)
{
    const Way way = GetParam();
    ASSERT_TRUE(testtools::Run("ffmpeg",
                               {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=160x120:rate=25:duration=30", "-c:v", "mpeg4", "-q:v",
                                "8", "film.avi"},
                               dir.path()));
    const QString film = at("film.avi");
    launcher.Open({film});
    TKemMedia *media = forms.MbFm()->KemMedia1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(film); }, 10000));
    const QByteArray clip = testtools::ReadFile(testmedia::path("clip.avi"));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } bad[] = {
        {"notes.mp4", "this is not a video\n"},
        {"cut.avi", clip.left(2000)}, // its header cut short
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.name);
        const QString path = at(b.name);
        ASSERT_TRUE(testtools::WriteFile(path, b.bytes));
        // A second of the film, so that starting over would show.
        const std::int32_t second = media->Length() / 30;
        ASSERT_TRUE(QTest::qWaitFor([&] { return media->Position() > 2 * second; }, 10000));
        const std::int32_t was = media->Position();
        errors.clear();
        deliver(way, path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 10000));
        EXPECT_TRUE(errors.first().contains(path + QStringLiteral("：")))
            << errors.first().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return playing(film); }, 5000))
            << "the film stopped: " << int(media->Mode()) << " " << media->FileName().toStdString();
        EXPECT_GE(media->Position(), was - second) << "the film started over";
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(HandedIn, BadFileWhilePlaying,
                         ::testing::Values(Way::SecondLaunch, Way::Drop, Way::Dialog, Way::Bus),
                         [](const auto &info) { return std::string(describe(info.param)); });

INSTANTIATE_TEST_SUITE_P(
    Every, WaysIn,
    ::testing::Combine(
        ::testing::Values(Way::CommandLine, Way::SecondLaunch, Way::Drop, Way::Dialog, Way::Bus),
        ::testing::Values(Kind::File, Kind::Album, Kind::Image, Kind::PlayList,
                          Kind::ListMissingFirst, Kind::ListUnreachable, Kind::Missing)),
    [](const auto &info) {
        return std::string(describe(std::get<0>(info.param))) + "_" +
               describe(std::get<1>(info.param));
    });

} // namespace
