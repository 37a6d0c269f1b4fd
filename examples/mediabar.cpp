// zantor-mediabar FILE: the media device with its button bar on screen, as a
// program reusing the component sees it. The picture panel above the bar
// receives the video; the bar plays, pauses, stops, steps and seeks FILE.
#include "media/KemMEDIAP.h"
#include "media/accessible.h"
#include "platform/desktop/termination.h"
#include "platform/mci/descriptorzero.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <clocale>
#include <cstdio>

namespace {

// The engine device counts 25 units a second.
constexpr int kUnitsPerSecond = 25;

QString ModeName(TDeviceMode mode)
{
    static const char *const names[] = {"not ready", "stopped", "playing", "recording",
                                        "seeking",   "paused",  "open"};
    return mode < std::size(names) ? QString::fromLatin1(names[mode]) : QStringLiteral("?");
}

QString Clock(std::int32_t units)
{
    const int seconds = units / kUnitsPerSecond;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

class MediaBarWindow : public QWidget
{
public:
    MediaBarWindow()
    {
        m_picture = new QFrame(this);
        m_picture->setPalette(QPalette(Qt::black));
        m_picture->setAutoFillBackground(true);
        // The engine draws into the panel's own window.
        m_picture->setAttribute(Qt::WA_NativeWindow);
        m_picture->setMinimumSize(320, 180);
        m_picture->installEventFilter(this);

        m_media = new TKemMedia(this);
        m_status = new QLabel(this);

        auto *barRow = new QHBoxLayout;
        barRow->addWidget(m_media);
        barRow->addStretch();
        auto *column = new QVBoxLayout(this);
        column->addWidget(m_picture, 1);
        column->addLayout(barRow);
        column->addWidget(m_status);

        m_media->SetDisplay(m_picture);
        connect(&m_timer, &QTimer::timeout, this, [this] { ShowStatus(); });
        m_timer.start(250);
    }

    // Opens the file; false with the device's message when it cannot.
    bool Open(const QString &file, QString &error)
    {
        m_media->SetFileName(file);
        try {
            m_media->Open();
        } catch (const EMCIDeviceError &e) {
            error = e.message();
            return false;
        }
        // The picture panel takes the video's own size to begin with.
        if (m_media->HasVideo() && m_media->DisplayWidth() > 0 && m_media->DisplayHeight() > 0)
            resize(size() + QSize(m_media->DisplayWidth(), m_media->DisplayHeight()) -
                   m_picture->size());
        FitPicture();
        m_media->setFocus();
        ShowStatus();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_picture && event->type() == QEvent::Resize)
            FitPicture();
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // While the event loop still runs: an engine torn down after it has
        // ended takes the process with it.
        m_timer.stop();
        m_media->Close();
        event->accept();
    }

private:
    void FitPicture()
    {
        m_media->SetDisplayRect(QRect(0, 0, m_picture->width(), m_picture->height()));
    }

    void ShowStatus()
    {
        if (!m_media->DeviceOpen()) {
            m_status->setText(QStringLiteral("closed"));
            return;
        }
        m_status->setText(QStringLiteral("%1  %2 / %3")
                              .arg(ModeName(m_media->Mode()), Clock(m_media->Position()),
                                   Clock(m_media->Length())));
    }

    QFrame *m_picture = nullptr;
    TKemMedia *m_media = nullptr;
    QLabel *m_status = nullptr;
    QTimer m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    mci::holdDescriptorZero();
    QApplication app(argc, argv);
    // The engine refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("zantor-mediabar"));
    media::InstallAccessible();

    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: zantor-mediabar FILE\n");
        return 2;
    }
    const QString file = args.first();

    MediaBarWindow window;
    window.setWindowTitle(QStringLiteral("zantor-mediabar - %1").arg(QFileInfo(file).fileName()));
    window.show();
    QString error;
    if (!window.Open(file, error)) {
        std::fprintf(stderr, "zantor-mediabar: cannot open %s: %s\n", qPrintable(file),
                     qPrintable(error));
        return 1;
    }
    // Ended from outside: close as the window's close box does.
    termination::OnTerminationSignal([&window] { window.close(); });
    return QApplication::exec();
}
