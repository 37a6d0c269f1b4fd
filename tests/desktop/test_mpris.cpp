// The player as an MPRIS 2 service on a private session bus: what it shows,
// and what each call does to the play list and the control panel's state.
#include "busclient.h"
#include "media/KemMEDIAP.h"
#include "packs/slider.h"
#include "platform/drives/drives.h"
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/XSPFM.h"
#include "shell/desktop.h"
#include "shell/launch.h"
#include "shell/panelfixture.h"
#include "support/media.h"
#include "support/tagbytes.h"

#include <QDBusObjectPath>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>

namespace {

// Tests the player's MPRIS 2 service on a private session bus: a BusClient sends calls and reads
// properties, and the checks compare the answers with the control panel, the play-list window and
// a simulated device (`mci`). Each test starts with the bus services up, the device reporting
// position 100, and three files a.mpg, b.mpg, c.mpg appended to the play list. A call goes from
// the client over the bus to the DesktopLink, which acts through the panel and play list on the
// device. Tests then read either bus properties or panel fields such as CurrentFile, AutoAdvance
// and Timer1. Without a session bus every test is skipped in SetUp.
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");

// Fixture shared by every test here: the panel, play list and device come from PanelFixture, and
// the bus side is added on top of them.
class Mpris : public PanelFixture
{
protected:
    // The 250 matches the mpris:length check below: 250 × 40000 µs is 10 s, which is 250 units at
    // 25 units a second.
    Mpris() : PanelFixture(250) {}

    void SetUp() override
    {
        // GTEST_SKIP inside SetUp also stops the test body from running.
        if (!BusClient::BusThere())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        // Claims the bus name and exports the MPRIS objects; the client calls made by the tests
        // need this to succeed first.
        ASSERT_TRUE(link.StartBusServices());
        ASSERT_EQ(link.BusName(), QStringLiteral("org.mpris.MediaPlayer2.zantor"));
        // At 25 units a second, position 100 is the 4 s that the Position and playerctl checks
        // expect.
        mci.setStatus(MCI_STATUS_POSITION, 100);
        files = {file(QStringLiteral("a.mpg")), file(QStringLiteral("b.mpg")),
                 file(QStringLiteral("c.mpg"))};
        // These entries become indexes 0–2, so an added entry lands at index 3.
        forms.WJLBFM()->AppendFiles(files);
    }

    TMbFm *panel() { return forms.MbFm(); }
    int selected() { return forms.WJLBFM()->ItemIndex(); }

    QStringList files;
    // Declared before `link` because `link` is built from it, and members are built in declaration
    // order.
    shell::Launcher launcher{forms};
    shell::DesktopLink link{forms, launcher};
    BusClient client;
};

TEST_F(Mpris, PropertiesNameThePlayerAndFollowWhatPlays)
{
    EXPECT_EQ(client.get(kRoot, QStringLiteral("Identity")).toString(),
              QStringLiteral("Zantor媒体播放器"));
    EXPECT_EQ(client.get(kRoot, QStringLiteral("DesktopEntry")).toString(),
              QStringLiteral("zantor-player"));
    EXPECT_TRUE(client.get(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_TRUE(client.get(kRoot, QStringLiteral("CanRaise")).toBool());
    // There is no TrackList interface, so track ids only appear in metadata and in SetPosition.
    EXPECT_FALSE(client.get(kRoot, QStringLiteral("HasTrackList")).toBool());
    const QStringList mime = client.get(kRoot, QStringLiteral("SupportedMimeTypes")).toStringList();
    EXPECT_TRUE(mime.contains(QStringLiteral("video/mpeg")));
    EXPECT_TRUE(mime.contains(QStringLiteral("x-content/video-vcd")));

    // Nothing open yet, but a play list to start.
    EXPECT_EQ(client.get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    // With nothing open the track id is the spec's NoTrack path, not an empty path.
    EXPECT_EQ(
        client.metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
        QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Play is offered even with nothing open, because there is a play list to start; pause and
    // seek are not.
    EXPECT_TRUE(client.get(QStringLiteral("CanPlay")).toBool());
    EXPECT_FALSE(client.get(QStringLiteral("CanPause")).toBool());
    EXPECT_FALSE(client.get(QStringLiteral("CanSeek")).toBool());

    client.player(QStringLiteral("Play"));
    EXPECT_EQ(client.get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    const QVariantMap meta = client.metadata();
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("a.mpg"));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:url")).toString(),
              QUrl::fromLocalFile(files[0]).toString());
    // The length is reported in microseconds, 40000 per unit: 250 units give 10 000 000.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 250 * 40000);
    // 25 units a second: 100 units are 4 s.
    EXPECT_EQ(client.get(QStringLiteral("Position")).toLongLong(), 4000000);
    // These five flags all turn on once a medium is open and playing.
    for (const char *flag : {"CanPause", "CanSeek", "CanGoNext", "CanGoPrevious", "CanControl"})
        EXPECT_TRUE(client.get(QString::fromLatin1(flag)).toBool()) << flag;

    // Changing the device's own mode, with no bus call involved, is enough for the status to
    // follow; seeking is refused while paused.
    mci.setMode(MCI_MODE_PAUSE);
    EXPECT_EQ(client.get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    EXPECT_FALSE(client.get(QStringLiteral("CanSeek")).toBool());
}

TEST_F(Mpris, AnAudioCdTrackIsNamedByItsCdText)
{
    // For this scope, drive d is a CD-ROM whose disc is the cue sheet image.
    drives::ScopedTable table({{'d', {drives::dtCdRom, testmedia::path("audiocd.cue")}}});
    const struct
    {
        const char *file, *title, *artist;
    } cases[] = {
        {"d:\\Track02.cda", "Middle Tone", "Guest Player"},   // its own performer
        {"d:\\Track03.cda", "High Tone", "Zantor Test Band"}, // the disc's
    };
    // Opening a .cda track on that drive supplies the title, artist and album from the disc's
    // CD-Text.
    for (const auto &c : cases) {
        panel()->KemMedia1()->SetFileName(QString::fromLatin1(c.file));
        panel()->KemMedia1()->Open();
        const QVariantMap meta = client.metadata();
        EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QLatin1String(c.title));
        EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(),
                  QStringList{QLatin1String(c.artist)});
        // Both tracks take the album from the disc's title.
        EXPECT_EQ(meta.value(QStringLiteral("xesam:album")).toString(),
                  QStringLiteral("Test Tones"));
    }
}

// A cue sheet written on a Chinese system names the disc in UTF-8 or GBK;
// libcdio alone reads either as Latin-1.
TEST_F(Mpris, ACueSheetsChineseNamesReachTheDesktopInUtf8OrGbk)
{
    // The %1 names the matching .bin for each case, so every sheet points at its own image.
    const QString sheet = QStringLiteral("TITLE \"中文专辑\"\nPERFORMER \"歌手\"\n"
                                         "FILE \"%1.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                         "    TITLE \"第一首\"\n    INDEX 01 00:00:00\n"
                                         "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n");
    // GB18030 is a superset of GBK, so it is used to write the GBK case.
    QStringEncoder gbk("GB18030");
    const struct
    {
        const char *name;
        // Captureless lambdas convert to this plain function pointer; the encoder is passed in so
        // that the lambdas need no capture.
        QByteArray (*bytes)(const QString &, QStringEncoder &);
    } cases[] = {
        {"utf8", [](const QString &t, QStringEncoder &) { return t.toUtf8(); }},
        {"utf8bom", [](const QString &t, QStringEncoder &) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
        {"gbk", [](const QString &t, QStringEncoder &e) { return QByteArray(e(t)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cue = dir.filePath(QString::fromLatin1(c.name) + ".cue");
        QFile f(cue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the sheet's byte encoding differs between cases; the text is the same each time.
        f.write(c.bytes(sheet.arg(QLatin1String(c.name)), gbk));
        f.close();
        // A link beside the sheet lets its FILE line resolve to the shared test disc image.
        ASSERT_TRUE(QFile::link(testmedia::path("audiocd.bin"),
                                dir.filePath(QString::fromLatin1(c.name) + ".bin")));
        // The table is rebuilt on each pass, so drive d always holds this case's sheet.
        drives::ScopedTable table({{'d', {drives::dtCdRom, cue}}});
        panel()->KemMedia1()->SetFileName(QStringLiteral("d:\\Track01.cda"));
        panel()->KemMedia1()->Open();
        const QVariantMap meta = client.metadata();
        // Only track 1 has its own TITLE; the artist and album come from the disc lines.
        EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("第一首"));
        EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(),
                  QStringList{QStringLiteral("歌手")});
        EXPECT_EQ(meta.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("中文专辑"));
    }
}

TEST_F(Mpris, ASongIsNamedByTheTagsOfItsLyricsFile)
{
    // The device reports no video track, so the medium is treated as a song.
    mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 0);
    const QString song = file(QStringLiteral("song.mp3"));
    // The lyrics file shares the song's base name and directory.
    QFile lrc(dir.filePath(QStringLiteral("song.lrc")));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    // The tag values are written as raw non-UTF-8 bytes; the checks below expect them back as the
    // Chinese text.
    lrc.write("[ti:\xB8\xE8\xC3\xFB]\n[ar:\xB8\xE8\xCA\xD6]\n[al:\xD7\xA8\xBC\xAD]\n[00:01.00]x\n");
    lrc.close();
    panel()->PlayFile(song);
    QVariantMap meta = client.metadata();
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("歌名"));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QStringLiteral("歌手")});
    EXPECT_EQ(meta.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("专辑"));

    // The next medium has none: its own name again.
    panel()->PlayFile(files[1]);
    meta = client.metadata();
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("b.mpg"));
    EXPECT_FALSE(meta.contains(QStringLiteral("xesam:artist")));
}

// Old Chinese tools wrote GBK into ID3 frames that say they are Latin-1.
TEST_F(Mpris, ASongsOwnTagsNameItInGbkTooAndItsLyricsFileFillsTheRest)
{
    using namespace tagbytes;
    // The device reports no video, as in the lyrics test.
    mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 0);
    QStringEncoder gbk("GB18030");
    // Builds an ID3 text frame whose encoding byte says Latin-1 but whose text is GBK bytes.
    const auto latin1 = [&gbk](const char(&id)[5], const QString &text) {
        return TextFrame(id, Latin1, gbk.encode(text));
    };
    const QString tagged = dir.filePath(QStringLiteral("tagged.mp3"));
    // Copies the tone with an ID3v2 tag in front that names title, artist and album.
    ASSERT_TRUE(WriteTagged(
        tagged, testmedia::path("tone.mp3"),
        Id3v2({latin1("TIT2", QStringLiteral("月亮代表我的心")),
               latin1("TPE1", QStringLiteral("邓丽君")), latin1("TALB", QStringLiteral("经典"))})));
    // Tags that give a title only, and a lyrics file that names it otherwise.
    const QString titled = dir.filePath(QStringLiteral("titled.mp3"));
    // This file's tag has a title only; the lyrics file fills in the rest.
    ASSERT_TRUE(WriteTagged(titled, testmedia::path("tone.mp3"),
                            Id3v2({latin1("TIT2", QStringLiteral("甜蜜蜜"))})));
    QFile lrc(dir.filePath(QStringLiteral("titled.lrc")));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    // The lyrics title differs from the tag's title, so the case can show which source wins for
    // each field.
    lrc.write(gbk.encode(QStringLiteral("[ti:别的名字]\n[ar:歌手]\n[al:专辑]\n[00:01.00]x\n")));
    lrc.close();

    // The window title is "title - artist - program name" when both are known, and just the
    // program name for an untagged file.
    const struct
    {
        QString file, title, artist, album, window;
    } cases[] = {
        {tagged, QStringLiteral("月亮代表我的心"), QStringLiteral("邓丽君"), QStringLiteral("经典"),
         QStringLiteral("月亮代表我的心 - 邓丽君 - Zantor媒体播放器（3.0版）")},
        {titled, QStringLiteral("甜蜜蜜"), QStringLiteral("歌手"), QStringLiteral("专辑"),
         QStringLiteral("甜蜜蜜 - 歌手 - Zantor媒体播放器（3.0版）")},
        {files[1], QStringLiteral("b.mpg"), {}, {}, QStringLiteral("Zantor媒体播放器（3.0版）")},
    };
    // The tag title wins over the lyrics title; the artist and album come from the lyrics file
    // when the tag lacks them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        panel()->PlayFile(c.file);
        const QVariantMap meta = client.metadata();
        EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), c.title);
        EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(),
                  c.artist.isEmpty() ? QStringList() : QStringList{c.artist});
        EXPECT_EQ(meta.value(QStringLiteral("xesam:album")).toString(), c.album);
        EXPECT_EQ(forms.xspf()->windowTitle(), c.window);
    }
}

TEST_F(Mpris, TransportCallsGoThroughTheKeys)
{
    // Play with nothing open plays the play list as its confirmation does.
    client.player(QStringLiteral("Play"));
    // Play starts the play list at its selection, 0, rather than a disc.
    EXPECT_EQ(panel()->CurrentFile, files[0]);
    EXPECT_FALSE(panel()->DiscSource);
    EXPECT_TRUE(panel()->AutoAdvance);
    EXPECT_TRUE(panel()->Timer1()->isActive());
    EXPECT_EQ(selected(), 0);

    // The moves wrap around both ends: Next from entry 2 goes to 0, and Previous from 0 goes to 2.
    const struct
    {
        const char *method;
        int file; // the play-list entry playing after the call
    } moves[] = {{"Next", 1}, {"Next", 2}, {"Next", 0}, {"Previous", 2}, {"Previous", 1}};
    for (const auto &m : moves) {
        SCOPED_TRACE(m.method);
        // Cleared before each call, so the check afterwards shows that the call itself turned
        // advancing back on.
        panel()->AutoAdvance = false;
        client.player(QString::fromLatin1(m.method));
        EXPECT_EQ(selected(), m.file);
        EXPECT_EQ(panel()->CurrentFile, files[m.file]);
        EXPECT_EQ(mci.last(MCI_OPEN)->element, files[m.file].toStdString());
        EXPECT_TRUE(panel()->AutoAdvance);
    }

    // Pause acts on a playing device only; PlayPause and Play resume it.
    mci.clearLog();
    // The first Pause finds the device playing and sends one MCI pause.
    client.player(QStringLiteral("Pause"));
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 1u);
    mci.setMode(MCI_MODE_PAUSE);
    // The device now reports paused, so this Pause sends nothing and the count stays at 1.
    client.player(QStringLiteral("Pause"));
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 1u);
    // PlayPause on a paused device resumes; Play does the same, bringing the resume count to 2.
    client.player(QStringLiteral("PlayPause"));
    EXPECT_EQ(mci.calls(MCI_RESUME).size(), 1u);
    client.player(QStringLiteral("Play"));
    EXPECT_EQ(mci.calls(MCI_RESUME).size(), 2u);
    mci.setMode(MCI_MODE_PLAY);
    client.player(QStringLiteral("PlayPause"));
    // PlayPause on a playing device pauses, so the pause count reaches 2, and the timer keeps
    // running.
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 2u);
    EXPECT_TRUE(panel()->Timer1()->isActive());

    // Stop is the stop key: the device closes and advancing ends.
    client.player(QStringLiteral("Stop"));
    EXPECT_FALSE(panel()->AutoAdvance);
    EXPECT_FALSE(panel()->Timer1()->isActive());
    EXPECT_EQ(mci.liveDevices(), 0);
    EXPECT_EQ(client.get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    // Next and previous, like their keys, do nothing without an open device.
    client.player(QStringLiteral("Next"));
    // The selection stays at 1, where the last Previous left it, and no device is opened.
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(mci.liveDevices(), 0);
    // Play starts the play list again at its selection.
    client.player(QStringLiteral("Play"));
    EXPECT_EQ(panel()->CurrentFile, files[1]);
    EXPECT_TRUE(panel()->Timer1()->isActive());
    EXPECT_TRUE(panel()->AutoAdvance);
}

TEST_F(Mpris, SeeksMoveThePositionAsTheSliderDoes)
{
    client.player(QStringLiteral("Play"));
    ASSERT_EQ(panel()->CurrentFile, files[0]);
    const QString track =
        client.metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();

    SignalLog log;
    ASSERT_TRUE(log.Listen(client.bus()));

    const struct
    {
        const char *name;
        // The device mode set before the call, which decides whether seeking is allowed.
        std::uint32_t mode;
        const char *method;
        QVariantList args;
        int seekTo; // -1: no seek sent
    } cases[] = {
        {"forward 2 s from 100", MCI_MODE_PLAY, "Seek", {qlonglong(2000000)}, 150},
        {"back past the start", MCI_MODE_PLAY, "Seek", {qlonglong(-10000000)}, 0},
        {"set position 5 s",
         MCI_MODE_PLAY,
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(5000000)},
         125},
        {"set position of another medium",
         MCI_MODE_PLAY,
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/zantor/player/track/999"))),
          qlonglong(5000000)},
         -1},
        {"set position past the end",
         MCI_MODE_PLAY,
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(11000000)},
         -1},
        {"seek while paused", MCI_MODE_PAUSE, "Seek", {qlonglong(2000000)}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mci.setMode(c.mode);
        mci.clearLog();
        // Cleared so that the check after the call shows whether the seek turned advancing back
        // on.
        panel()->AutoAdvance = false;
        client.player(QString::fromLatin1(c.method), c.args);
        const MciCall *seek = mci.last(MCI_SEEK);
        if (c.seekTo < 0) {
            EXPECT_EQ(seek, nullptr);
            EXPECT_FALSE(panel()->AutoAdvance);
        } else {
            ASSERT_NE(seek, nullptr);
            EXPECT_EQ(seek->to, std::uint32_t(c.seekTo));
            EXPECT_TRUE(panel()->AutoAdvance);
            EXPECT_EQ(panel()->CurrentFile, files[0]);
            // Listeners are told that the position jumped.
            EXPECT_TRUE(QTest::qWaitFor([&] { return log.seeked > 0; }, 5000));
            // Reset so that the next case waits for its own Seeked signal.
            log.seeked = 0;
        }
    }

    // A seek past the end moves on to the next item.
    mci.setMode(MCI_MODE_PLAY);
    // 60 s is beyond the 10 s length, so the player moves to entry 1 instead of seeking.
    client.player(QStringLiteral("Seek"), {qlonglong(60000000)});
    EXPECT_EQ(panel()->CurrentFile, files[1]);
}

TEST_F(Mpris, ChangesAreSignalled)
{
    SignalLog log;
    ASSERT_TRUE(log.Listen(client.bus()));
    // Scans every PropertiesChanged body logged so far for the given status, waiting up to 5 s.
    const auto statusSent = [&](const QString &status) {
        return QTest::qWaitFor(
            [&] {
                for (const QVariantMap &c : log.changes)
                    if (c.value(QStringLiteral("PlaybackStatus")).toString() == status)
                        return true;
                return false;
            },
            5000);
    };
    client.player(QStringLiteral("Play"));
    EXPECT_TRUE(statusSent(QStringLiteral("Playing")));
    // Metadata may arrive in any logged change, not necessarily the one that carried the status.
    bool metadata = false;
    for (const QVariantMap &c : log.changes)
        metadata = metadata || c.contains(QStringLiteral("Metadata"));
    EXPECT_TRUE(metadata);
    // A change the device makes by itself is seen too.
    mci.setMode(MCI_MODE_PAUSE);
    EXPECT_TRUE(statusSent(QStringLiteral("Paused")));
}

TEST_F(Mpris, OpenUriAndVolume)
{
    // The space in the name is percent-encoded in the URI, so OpenUri must decode it to find the
    // file.
    const QString d = file(QStringLiteral("d e.mpg"));
    {
        // Not empty: OpenUri takes the launch check as every way in does.
        QFile f(d);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\x00\x01\xba", 4));
    }
    client.player(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(d).toString()});
    // The opened file is appended after the three entries and selected as index 3.
    EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), 4);
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(panel()->CurrentFile, d);
    EXPECT_TRUE(panel()->Timer1()->isActive());
    // Only files are opened.
    client.player(QStringLiteral("OpenUri"), {QStringLiteral("http://127.0.0.1:9/x.mpg")});
    EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), 4);

    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.zantor"), QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // 0.5 × 255 is 127.5, which lands on slider value 128; reading back gives 128/255, not exactly
    // 0.5.
    set << kPlayer << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(0.5));
    // An async call lets the event loop serve the Set while the test waits for the reply.
    QDBusPendingCall pending = client.bus().asyncCall(set);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000));
    EXPECT_EQ(panel()->Slider2()->Value(), 128);
    EXPECT_NEAR(client.get(QStringLiteral("Volume")).toDouble(), 128 / 255.0, 1e-9);
}

// The desktop's play button after stop plays the current item again from its
// start: a file played once plays once more, a list's entry plays on in its list.
TEST_F(Mpris, PlayAfterStopPlaysTheCurrentItemAgain)
{
    const QString playerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
    ASSERT_FALSE(playerctl.isEmpty()) << "playerctl is needed (scripts/install-deps.sh)";
    // Runs playerctl against this player, expects it to succeed, and returns its trimmed output.
    const auto run = [&](const QString &command) {
        QProcess p;
        p.start(playerctl, {QStringLiteral("--player=zantor"), command});
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString once = dir.filePath(QStringLiteral("once.mpg"));
    QFile f(once);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is not empty, so the launch check passes it.
    f.write(QByteArray("\x00\x00\x01\xba", 4)); // not empty: the launch check passes it
    f.close();
    const struct
    {
        const char *what;
        std::function<void()> start;
        QString again;    // opened by play after stop
        bool listPlaysOn; // the list advances from it
    } cases[] = {
        {"a file named alone at start-up", [&] { launcher.Start(shell::CheckLaunch({once})); },
         once, false},
        {"a list's entry",
         [&] {
             // Selects entry 1 and plays the list from there, so advancing stays on.
             forms.WJLBFM()->SetItemIndex(1);
             panel()->PlayPlayList();
         },
         files[1], true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        // Waits until the device was both opened on this file and told to play.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return panel()->KemMedia1()->FileName() == c.again && mci.last(MCI_PLAY); },
            5000));
        run(QStringLiteral("stop"));
        // Stop closes the device, so the play that follows must reopen it.
        ASSERT_EQ(mci.liveDevices(), 0);
        EXPECT_EQ(run(QStringLiteral("status")), QStringLiteral("Stopped"));
        // Cleared so that the checks below see only the calls made by play.
        mci.clearLog();
        run(QStringLiteral("play"));
        ASSERT_NE(mci.last(MCI_OPEN), nullptr) << "play after stop opened nothing";
        EXPECT_EQ(mci.last(MCI_OPEN)->element, c.again.toStdString());
        EXPECT_NE(mci.last(MCI_PLAY), nullptr);
        EXPECT_EQ(mci.last(MCI_SEEK), nullptr) << "from its start";
        EXPECT_EQ(run(QStringLiteral("status")), QStringLiteral("Playing"));
        // The timer only runs again when a list entry is playing on.
        EXPECT_EQ(panel()->Timer1()->isActive(), c.listPlaysOn);
        EXPECT_EQ(forms.WJLBFM()->ListBox1()->count(), files.size()) << "the list is as it was";
        // Stopped again so that the next case starts from a closed device with a clean log.
        run(QStringLiteral("stop"));
        mci.clearLog();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// playerctl is what media-key daemons and many applets drive players with.
TEST_F(Mpris, PlayerctlDrivesThePlayer)
{
    const QString playerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
    ASSERT_FALSE(playerctl.isEmpty()) << "playerctl is needed (scripts/install-deps.sh)";
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.start(playerctl, QStringList{QStringLiteral("--player=zantor")} + args);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // Nothing has played yet, so the status is Stopped.
    EXPECT_EQ(run({QStringLiteral("status")}), QStringLiteral("Stopped"));
    run({QStringLiteral("play")});
    EXPECT_EQ(panel()->CurrentFile, files[0]);
    EXPECT_EQ(run({QStringLiteral("status")}), QStringLiteral("Playing"));
    EXPECT_EQ(run({QStringLiteral("metadata"), QStringLiteral("title")}), QStringLiteral("a.mpg"));
    // playerctl reckons on from the last reading at the playing rate.
    EXPECT_NEAR(run({QStringLiteral("position")}).toDouble(), 4.0, 0.5);

    mci.clearLog();
    run({QStringLiteral("pause")});
    EXPECT_EQ(mci.calls(MCI_PAUSE).size(), 1u);
    // Next moves to entry 1 and re-enables advancing.
    run({QStringLiteral("next")});
    EXPECT_EQ(panel()->CurrentFile, files[1]);
    EXPECT_TRUE(panel()->AutoAdvance);
    // "position 2" sets the position through SetPosition, 50 units in.
    run({QStringLiteral("position"), QStringLiteral("2")});
    ASSERT_NE(mci.last(MCI_SEEK), nullptr);
    EXPECT_EQ(mci.last(MCI_SEEK)->to, 50u);
}

} // namespace
