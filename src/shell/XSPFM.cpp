#include "XSPFM.h"

#include "MB001.h"
#include "controls/kemjmbkf.h"
#include "drops.h"
#include "guard.h"
#include "packs/aalabel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

namespace {
// Size of the client area as laid out; anchored controls keep their margins to it.
constexpr QSize kLoadSize(600, 455);
} // namespace

Txspf::Txspf(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("显示屏"));
    setPalette(QPalette(QColor(192, 192, 192))); // silver
    setAutoFillBackground(true);
    resize(kLoadSize);

    m_kemJMBK1 = new TKemJMBK(this);
    m_kemJMBK1->SetSWSI(3);
    m_kemJMBK1->SetSFYD(false);
    m_kemJMBK1->SetColor(14540253);
    m_kemJMBK1->SetKemSZT(true);

    m_aaLabel1 = new TAALabel(m_kemJMBK1);
    m_aaLabel1->SetCaption(QStringLiteral("Zantor媒体播放器"));
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    m_aaLabel1->SetFont(titleFont);
    m_aaLabel1->SetShadowOffsetX(1);
    m_aaLabel1->SetShadowOffsetY(1);
    m_aaLabel1->SetGradient(true);
    m_aaLabel1->SetGradientStartColor(QColor(0, 0, 128));
    m_aaLabel1->SetGradientEndColor(QColor(0, 128, 192));

    m_panel6 = new QFrame(this);
    m_panel6->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel6->setLineWidth(2);

    m_panel5 = new QFrame(m_panel6);
    m_panel5->setPalette(QPalette(Qt::black));
    m_panel5->setAutoFillBackground(true);
    // The media device draws into this panel's own window.
    m_panel5->setAttribute(Qt::WA_NativeWindow);
    m_panel5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_panel5, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { emit PopupRequested(m_panel5->mapToGlobal(pos)); });

    m_kemJMBK1->Loaded();
    setAcceptDrops(true);
}

void Txspf::dragEnterEvent(QDragEnterEvent *event)
{
    if (!shell::LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Txspf::dropEvent(QDropEvent *event)
{
    const QStringList files = shell::LocalFiles(event->mimeData());
    event->acceptProposedAction();
    if (!files.isEmpty())
        emit FilesDropped(files);
}

Txspf::Placement Txspf::PlaceOnScreen(QSize screen, QSize display, int panelHeight)
{
    // Integer division toward zero, as C++ does.
    const int top = (screen.height() - display.height() - panelHeight) / 2;
    const int left = (screen.width() - display.width()) / 2;
    return {QPoint(left, top), QPoint(left, top + display.height())};
}

void Txspf::FormShow()
{
    resize(kWidth, kHeight);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(kWidth, kHeight);
    const int panelHeight = m_controlPanel ? m_controlPanel->height() : 0;
    const Placement place = PlaceOnScreen(screenSize, size(), panelHeight);
    move(place.display);
    if (m_controlPanel) {
        m_controlPanel->move(place.panel);
        m_controlPanel->show();
    }
}

void Txspf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Txspf::FormClose()
{
    if (!m_controlPanel)
        return;
    TKemMedia *media = m_controlPanel->KemMedia1();
    shell::RunGuarded([media] {
        if (media->Mode() == dmPlaying) {
            media->Pause();
            media->Stop();
        }
        media->Close();
    });
}

void Txspf::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    // The main window ends the program; the device is closed while the loop still runs.
    if (m_controlPanel)
        m_controlPanel->hide();
    QCoreApplication::quit();
}

void Txspf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int dw = width() - kLoadSize.width();
    const int dh = height() - kLoadSize.height();
    m_kemJMBK1->setGeometry(1, 1, 597 + dw, 453 + dh);
    m_panel6->setGeometry(15, 12, 569 + dw, 406 + dh);
    m_panel5->setGeometry(2, 2, 564 + dw, 401 + dh);
    // Kept centred along the bottom edge.
    const int labelWidth = 187;
    m_aaLabel1->setGeometry((m_kemJMBK1->width() - labelWidth) / 2, 421 + dh - 1, labelWidth, 23);
}
