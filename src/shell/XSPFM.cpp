#include "XSPFM.h"

#include "MB001.h"
#include "controls/KemFMTopF.h"
#include "controls/KemMagForm.h"
#include "controls/kemjmbkf.h"
#include "docking.h"
#include "drops.h"
#include "guard.h"
#include "packs/aalabel.h"
#include "product.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>

namespace {
// Size of the client area as laid out; anchored controls keep their margins to it.
constexpr QSize kLoadSize(600, 455);
} // namespace

Txspf::Txspf(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // The program's one entry in the task bar: the other windows stay out of it.
    setWindowTitle(QString::fromUtf8(shell::kProductTitle));
    setPalette(QPalette(QColor(192, 192, 192))); // silver
    setAutoFillBackground(true);
    resize(kLoadSize);

    m_kemJMBK1 = new TKemJMBK(this);
    m_kemJMBK1->SetSWSI(3);
    m_kemJMBK1->SetSFYD(false);
    m_kemJMBK1->SetColor(14540253);
    m_kemJMBK1->SetKemSZT(true);

    m_aaLabel1 = new TAALabel(m_kemJMBK1);
    m_aaLabel1->setGeometry(208, 421, 187, 23);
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
    // As wide as its text, so that centring the label centres the caption.
    m_aaLabel1->resize(m_aaLabel1->sizeHint().width(), 23);

    // Two lowered boxes in the bottom corners, beside the caption.
    const auto bevel = [this](QRect geometry) {
        auto *b = new QFrame(m_kemJMBK1);
        b->setFrameStyle(QFrame::Box | QFrame::Sunken);
        b->setLineWidth(1);
        b->setGeometry(geometry);
        return b;
    };
    m_bevel5 = bevel({14, 426, 59, 13});
    m_bevel1 = bevel({523, 426, 59, 13});

    m_panel6 = new QFrame(this);
    m_panel6->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel6->setLineWidth(2);

    m_panel5 = new QFrame(m_panel6);
    m_panel5->setPalette(QPalette(Qt::black));
    m_panel5->setAutoFillBackground(true);
    m_panel5->setAccessibleName(QStringLiteral("画面"));
    // The media device draws into this panel's own window.
    m_panel5->setAttribute(Qt::WA_NativeWindow);
    m_panel5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_panel5, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { emit PopupRequested(m_panel5->mapToGlobal(pos)); });

    m_kemJMBK1->Loaded();
    setAcceptDrops(true);

    // Press, move and release on the frame or the video drag the window.
    connect(m_kemJMBK1, &TKemJMBK::MouseDown, this,
            [this](Qt::MouseButton button, QPoint pos) { FormMouseDown(button, pos); });
    connect(m_kemJMBK1, &TKemJMBK::MouseMove, this, [this](QPoint pos) { FormMouseMove(pos); });
    connect(m_kemJMBK1, &TKemJMBK::MouseUp, this, [this] { FormMouseUp(); });
    m_panel5->installEventFilter(this);

    m_kemTop1 = new TKemTop(this);
    m_kemTop1->SetKemTop(false);

    m_kemMagForm1 = new TKemMagForm(this);
    TMargin &margin = m_kemMagForm1->Margin();
    margin.SetEnabled(true);
    margin.SetLeftMin(-5);
    margin.SetRightMin(-5);
    margin.SetTopMin(-5);
    margin.SetBottomMin(-5);
    margin.SetLeftMax(10);
    margin.SetRightMax(10);
    margin.SetTopMax(10);
    margin.SetBottomMax(10);
    m_kemMagForm1->SetAlwaysOnScreen(false);
    m_kemMagForm1->SetAlwaysMoveable(true);
    m_kemMagForm1->Resize().SetEnabled(true);
    m_kemMagForm1->Resize().SetBorderWidth(5);
    m_kemMagForm1->Resize().Ratio().SetEnabled(false);
    m_kemMagForm1->Resize().Ratio().SetAspectRatio(1.26141083240509f);

    // The corner bevels with the caption between them, and room for a picture.
    setMinimumSize(std::max(kMinSize.width(), m_aaLabel1->width() + 2 * (600 - 523 + 6)),
                   kMinSize.height());
}

bool Txspf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel5) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            FormMouseDown(e->button(), e->position().toPoint());
            break;
        }
        case QEvent::MouseMove:
            FormMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            FormMouseUp();
            break;
        case QEvent::MouseButtonDblClick:
            // A double click on the picture: full screen.
            if (m_controlPanel && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                shell::RunGuarded([this] { m_controlPanel->ToggleFullScreen(); });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Txspf::FormMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        Dragging = true;
    DownX = pos.x();
    DownY = pos.y();
}

void Txspf::FormMouseMove(QPoint pos)
{
    if (!Dragging)
        return;
    // A plain drag: the window follows the pointer, top first, then left.
    move(x(), y() + pos.y() - DownY);
    move(x() + pos.x() - DownX, y());
    if (!m_controlPanel)
        return;
    const int bottom = y() + height();
    if (docking::PanelFollowsDisplay(bottom, m_controlPanel->y()))
        m_controlPanel->move(x(), bottom);
}

void Txspf::FormMouseUp()
{
    Dragging = false;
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
    // The caption keeps its margin to the frame's bottom and its own width;
    // the bevels keep theirs to the bottom corners.
    m_aaLabel1->move(m_aaLabel1->x(), 421 + dh);
    m_bevel5->move(14, 426 + dh);
    m_bevel1->move(523 + dw, 426 + dh);
    FormResize();
    KeepPanelDocked();
}

void Txspf::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    KeepPanelDocked();
}

void Txspf::KeepPanelDocked()
{
    // A resize by the top or left edge moves the window first: by then its
    // geometry is whole, so either event sees the change.
    const QRect now = geometry();
    const QRect before = m_placed;
    m_placed = now;
    // A drag places the panel by its own rule; a plain move leaves it.
    if (!m_controlPanel || !before.isValid() || Dragging || now.size() == before.size())
        return;
    if (docking::PanelFollowsDisplay(before.y() + before.height(), m_controlPanel->y()))
        m_controlPanel->move(now.x(), now.y() + now.height());
}

void Txspf::FormResize()
{
    // Centred in the window, which the frame holding the caption is not quite.
    m_aaLabel1->move((width() - m_aaLabel1->width()) / 2 - m_kemJMBK1->x(), m_aaLabel1->y());
    if (m_controlPanel) {
        TKemMedia *media = m_controlPanel->KemMedia1();
        QFrame *panel5 = m_panel5;
        // The picture follows the panel while it is there, not in full screen.
        shell::RunGuarded([media, panel5] {
            if (media->Display() == panel5)
                media->SetDisplayRect(QRect(0, 0, panel5->width(), panel5->height()));
        });
    }
}
