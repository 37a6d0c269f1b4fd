#include "Maxf.h"

#include "MB001.h"
#include "controls/KemFMTopF.h"
#include "guard.h"
#include "platform/cursor.h"
#include "platform/windowmanager.h"
#include "product.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

TMaxFm::TMaxFm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QString::fromUtf8(shell::kProductTitle));
    setAccessibleName(QStringLiteral("全屏幕显示"));
    windowmanager::SetSkipTaskbar(this);
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_NativeWindow); // the media device draws into its window
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    m_kemTop1 = new TKemTop(this);
    m_kemTop1->SetKemTop(false);
    FormCreate();
}

void TMaxFm::FormCreate()
{
    m_kemTop1->SetKemTop(true);
}

void TMaxFm::FormClick()
{
    PanelRevealed = !PanelRevealed;
    if (PanelRevealed) {
        m_kemTop1->SetKemTop(false);
        if (m_controlPanel) {
            // Above this window, with the keyboard (Esc works on it).
            m_controlPanel->show();
            windowmanager::Activate(m_controlPanel);
        }
        ShowPointer();
    } else {
        HidePointer();
        m_kemTop1->SetKemTop(true);
        windowmanager::Activate(this);
    }
    if (m_controlPanel)
        m_controlPanel->KemMedia1()->SetDisplayRect(QRect(0, 0, width(), height()));
}

void TMaxFm::FormKeyPress(int key)
{
    if (key == 27 && m_controlPanel)
        m_controlPanel->N13Click();
}

void TMaxFm::ShowPointer()
{
    // The counter ends at most at 1, however often the pointer was shown, and
    // at least at 0: the pointer is shown, however often it was hidden (the
    // 16:9 band hides it a second time on top of full screen).
    int value = platform::ShowCursor(true);
    while (value > 1)
        value = platform::ShowCursor(false);
    while (value < 0)
        value = platform::ShowCursor(true);
}

void TMaxFm::HidePointer()
{
    platform::ShowCursor(false);
}

void TMaxFm::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: back to the window view, as Esc does,
    // rather than no window at all.
    event->ignore();
    shell::RunGuarded([this] { FormKeyPress(27); });
}

void TMaxFm::contextMenuEvent(QContextMenuEvent *event)
{
    emit PopupRequested(event->globalPos());
}

void TMaxFm::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TMaxFm::mouseReleaseEvent(QMouseEvent *event)
{
    // A click: a left press and its release on the window.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        shell::RunGuarded([this] { FormClick(); });
}

void TMaxFm::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the picture leaves full screen (its first click has
    // revealed the panel, as a click does).
    if (event->button() == Qt::LeftButton && m_controlPanel)
        shell::RunGuarded([this] { m_controlPanel->ToggleFullScreen(); });
}

void TMaxFm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        shell::RunGuarded([this] { FormKeyPress(27); });
    else
        QWidget::keyPressEvent(event);
}
