// The picture through the engine's OpenGL output (on Mesa's software
// renderer, allowed for the test) beside its software output: the same
// picture of known colours fills the display panel on both, full screen comes
// and goes by keys, and a GPU output that cannot start leaves the software
// one drawing, with no message, and the next medium playing.
#include "media/KemMEDIAP.h"
#include "platform/mci/enginedevice.h"
#include "platform/mci/mci.h"
#include "support/media.h"
#include "x11/formsonx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace x11test;

namespace {

// The engine's outputs for one open, as the environment names them.
struct Output
{
    const char *name;
    const char *vo;      // ZANTOR_VO
    const char *options; // ZANTOR_ENGINE_OPTIONS
    const char *drawing; // the engine's output that draws the picture
};
// The software renderer is allowed for the GPU output only when asked.
constexpr Output kSoftware{"x11", "x11", "", "x11"};
constexpr Output kGpu{"gpu", "gpu", "gpu-sw=yes", "gpu"};
// The list the player names where a graphics device exists, with the GPU
// output failing as no software renderer is allowed: with the player's
// OpenGL contexts, and with the engine's full probe, whose direct-display
// Vulkan context closes descriptor 0 when it fails.
constexpr Output kGpuRefused{"gpu refused", "gpu,x11", "", "x11"};
constexpr Output kGpuFailing{"gpu failing, every context", "gpu,x11", "gpu-api=auto", "x11"};

// Sets the engine's outputs for the opens made while it lives.
class OutputScope
{
public:
    explicit OutputScope(const Output &o)
    {
        qputenv("ZANTOR_VO", o.vo);
        qputenv("ZANTOR_ENGINE_OPTIONS", o.options);
    }
    ~OutputScope()
    {
        qunsetenv("ZANTOR_VO");
        qunsetenv("ZANTOR_ENGINE_OPTIONS");
    }
};

// A picture of known colours: white with a grid, and a block of its own
// colour in each corner.
struct Corner
{
    double x, y; // where in the picture, 0..1
    QRgb colour;
};
const Corner kCorners[] = {
    {0.02, 0.02, qRgb(255, 0, 0)},   {0.98, 0.02, qRgb(0, 255, 0)},   {0.02, 0.98, qRgb(0, 0, 255)},
    {0.98, 0.98, qRgb(255, 255, 0)}, {0.5, 0.4, qRgb(255, 255, 255)}, // between grid lines
};

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60 &&
           std::abs(qBlue(a) - qBlue(b)) < 60;
}

QImage Grab(const QRect &r)
{
    return ScreenImage(r);
}

// Keeps a shot of the picture beside the test media, and also in
// ZANTOR_SHOTS_DIR when set; returns the first path.
QString Keep(const QImage &shot, const QString &name)
{
    QStringList dirs{QStringLiteral(ZANTOR_MEDIA_DIR "/../shots")};
    if (const QString extra = qEnvironmentVariable("ZANTOR_SHOTS_DIR"); !extra.isEmpty())
        dirs << extra;
    for (const QString &dir : dirs) {
        QDir().mkpath(dir);
        shot.save(dir + '/' + name);
    }
    return dirs.first() + '/' + name;
}

// ffmpeg's SSIM of two pictures of one size ("All"), or -1.
double Ssim(const QString &a, const QString &b)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-hide_banner", "-i", a, "-i", b, "-lavfi",
                                            "ssim", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(30000))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("SSIM .*All:([0-9.]+)"))
                       .match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

class GpuOutput : public FormsOnX<::testing::Test>
{
protected:
    static void SetUpTestSuite()
    {
        clips = new QTemporaryDir;
        // 20 s, so that it still plays through every step of a test.
        const QString picture =
            "color=c=white:s=320x240:r=25:d=20,drawgrid=x=20:y=20:w=40:h=40:t=2:c=black,"
            "drawbox=x=0:y=0:w=80:h=60:c=red:t=fill,drawbox=x=240:y=0:w=80:h=60:c=lime:t=fill,"
            "drawbox=x=0:y=180:w=80:h=60:c=blue:t=fill,"
            "drawbox=x=240:y=180:w=80:h=60:c=yellow:t=fill";
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", picture,
                           "-c:v", "mpeg4", "-q:v", "2", Corners()});
        // Noise, some megabytes: read on long after its picture output started.
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=s=320x240:r=25:d=20,noise=alls=40:allf=t+u", "-c:v", "mpeg4",
                           "-q:v", "2", Noise()});
    }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }
    static QString Corners() { return clips->filePath(QStringLiteral("corners.avi")); }
    static QString Noise() { return clips->filePath(QStringLiteral("noise.avi")); }

    void SetUp() override
    {
        qputenv("ZANTOR_AO", "null");
        ShowUnder(Manager::Openbox, {"xdotool", "ffmpeg"});
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::exists(Corners()) && QFile::exists(Noise())) << "ffmpeg made no clips";
    }

    // A property of the open device's engine.
    QString Engine(const char *property)
    {
        auto *device =
            dynamic_cast<mci::EngineDevice *>(mci::openDriver(panel()->KemMedia1()->DeviceID()));
        return device ? device->engineProperty(property) : QString();
    }

    QRect PanelOnScreen()
    {
        const QFrame *video = display()->Panel5();
        return {video->mapToGlobal(QPoint(0, 0)), video->size()};
    }

    // Waits until r on the screen shows the picture of known colours filling
    // it; shot holds the last grab.
    ::testing::AssertionResult ShowsCorners(const QRect &r, QImage &shot)
    {
        const auto at = [&](const Corner &c) {
            return shot.pixel(std::min(r.width() - 3, std::max(2, int(c.x * r.width()))),
                              std::min(r.height() - 3, std::max(2, int(c.y * r.height()))));
        };
        const bool shown = WaitFor(
            [&] {
                shot = Grab(r);
                for (const Corner &c : kCorners)
                    if (!Near(at(c), c.colour))
                        return false;
                return true;
            },
            8000);
        if (shown)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "seen:";
        for (const Corner &c : kCorners)
            failure << " #" << std::hex << at(c) << std::dec;
        return failure;
    }

    // Plays a file and waits until it plays on.
    ::testing::AssertionResult Plays(const QString &file)
    {
        panel()->PlayFile(file);
        TKemMedia *media = panel()->KemMedia1();
        std::int32_t first = -1;
        const bool on = WaitFor(
            [&] {
                if (media->Mode() != dmPlaying)
                    return false;
                if (first < 0)
                    first = media->Position();
                return media->Position() > first;
            },
            8000);
        if (!errors.isEmpty())
            return ::testing::AssertionFailure() << errors.join(' ').toStdString();
        if (!on)
            return ::testing::AssertionFailure()
                   << QFileInfo(file).fileName().toStdString() << " does not play";
        return ::testing::AssertionSuccess();
    }

    static QTemporaryDir *clips;
};

QTemporaryDir *GpuOutput::clips = nullptr;

TEST_F(GpuOutput, APictureOfKnownColoursFillsThePanelAlikeOnBothOutputs)
{
    QStringList shots;
    for (const Output &output : {kSoftware, kGpu}) {
        SCOPED_TRACE(output.name);
        OutputScope scope(output);
        ASSERT_TRUE(Plays(Corners()));
        EXPECT_EQ(Engine("current-vo"), QLatin1String(output.drawing));
        QImage shot;
        EXPECT_TRUE(ShowsCorners(PanelOnScreen(), shot));
        // Nothing drawn past the panel.
        const QRect rect = PanelOnScreen();
        EXPECT_FALSE(Near(Grab(QRect(rect.topLeft() - QPoint(4, 4), QSize(1, 1))).pixel(0, 0),
                          qRgb(255, 0, 0)));
        shots << Keep(shot, QStringLiteral("panel-%1.png").arg(QLatin1String(output.name)));
        panel()->KemBUTT4Click(); // stop
    }
    const double ssim = Ssim(shots[0], shots[1]);
    std::printf("SSIM of the panel, GPU output against software output: %.4f\n", ssim);
    EXPECT_GE(ssim, 0.98);
}

TEST_F(GpuOutput, FullScreenAndBackByKeysOnTheGpuOutput)
{
    OutputScope scope(kGpu);
    ASSERT_TRUE(Plays(Corners()));
    ASSERT_EQ(Engine("current-vo"), QLatin1String("gpu"));
    const QString id = QString::number(display()->winId());
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!display()->isActiveWindow())
                Xdo({"windowactivate", id});
            return display()->isActiveWindow();
        },
        5000));
    QImage shot;
    Xdo({"key", "F11"});
    const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    EXPECT_TRUE(ShowsCorners(screen, shot)) << "full screen";
    Keep(shot, QStringLiteral("fullscreen-gpu.png"));
    ASSERT_TRUE(WaitFor([&] { return fullScreen()->isActiveWindow(); }, 5000));
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return display()->isVisible() && !fullScreen()->isVisible(); }));
    EXPECT_TRUE(ShowsCorners(PanelOnScreen(), shot)) << "back in the panel";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

// Where the GPU output cannot start, the engine draws through the software
// output, with no message. With every context probed, each failing start
// closes descriptor 0: without the program's guard, the software output's X
// connection takes number 0, goes with the sound file's end of the picture,
// and the next video's file gets number 0, closed under the engine as its
// picture output starts (that video then ends at once).
TEST_F(GpuOutput, AGpuOutputThatCannotStartFallsBackAndTheNextMediumPlays)
{
    for (const Output &output : {kGpuRefused, kGpuFailing}) {
        SCOPED_TRACE(output.name);
        OutputScope scope(output);
        QImage shot;
        ASSERT_TRUE(Plays(Corners()));
        EXPECT_EQ(Engine("current-vo"), QLatin1String("x11"));
        EXPECT_TRUE(ShowsCorners(PanelOnScreen(), shot));
        ASSERT_TRUE(Plays(testmedia::path("tone.mp3")));
        ASSERT_TRUE(Plays(Noise()));
        EXPECT_EQ(Engine("current-vo"), QLatin1String("x11"));
        // Read on to its fourth second, not only what was read before the
        // output started.
        TKemMedia *media = panel()->KemMedia1();
        EXPECT_TRUE(WaitFor(
            [&] { return media->Mode() == dmPlaying && media->Position() >= media->Length() / 5; },
            8000))
            << "stopped at " << media->Position() << " of " << media->Length();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
        panel()->KemBUTT4Click(); // stop
    }
}

} // namespace
