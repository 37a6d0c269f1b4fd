// The control panel's view commands: full screen and the window view, the
// 16:9 band, the default size, stay-on-top, showing and hiding the windows,
// and the dragging of the panel, which docks under the display screen.
#include "MB001.h"

#include "Maxf.h"
#include "XSPFM.h"
#include "controls/KemFMTopF.h"
#include "controls/kemjmbkf.h"
#include "docking.h"
#include "guard.h"
#include "menucommand.h"
#include "platform/windowmanager.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>

void TMbFm::BuildViewMenu()
{
    using shell::AddCommand;
    using shell::Check;
    using shell::Named;
    QMenu *n11 = shell::SubMenu(m_popupMenu1, "N11", QStringLiteral("视频"));
    m_n12 = Named(AddCommand(
                      n11, QStringLiteral("全屏幕显示"), [this] { N12Click(); }, Check::Unchecked),
                  "N12");
    m_n13 = Named(AddCommand(
                      n11, QStringLiteral("视窗显示"), [this] { N13Click(); }, Check::Checked),
                  "N13");
    m_n16 = Named(AddCommand(
                      n11, QStringLiteral("总在最前"), [this] { N16Click(); }, Check::Unchecked),
                  "N16");
    m_n17 = Named(AddCommand(n11, QStringLiteral("原始尺寸"), [this] { N17Click(); }), "N17");
    m_n1691 =
        Named(AddCommand(
                  n11, QStringLiteral("全屏16:9屏幕"), [this] { N1691Click(); }, Check::Unchecked),
              "N1691");
    m_n1691->setVisible(false);
    shell::Separator(n11, "N18");
    m_n14 = Named(AddCommand(n11, QStringLiteral("显示面板"), [this] { N14Click(); }), "N14");
    m_n15 = Named(AddCommand(n11, QStringLiteral("隐藏面板"), [this] { N15Click(); }), "N15");
    shell::Separator(n11, "N23");
    m_n24 =
        Named(AddCommand(
                  n11, QStringLiteral("隐藏视窗屏幕"), [this] { N24Click(); }, Check::Unchecked),
              "N24");

    // The panel's plate drags the panel; moves count also without a press.
    m_kemJMBK1->setMouseTracking(true);
    connect(m_kemJMBK1, &TKemJMBK::MouseDown, this,
            shell::guarded(
                [this](Qt::MouseButton button, QPoint pos) { KemJMBK1MouseDown(button, pos); }));
    connect(m_kemJMBK1, &TKemJMBK::MouseMove, this,
            shell::guarded([this](QPoint pos) { KemJMBK1MouseMove(pos); }));
    connect(m_kemJMBK1, &TKemJMBK::MouseUp, this,
            shell::guarded(
                [this](Qt::MouseButton button, QPoint pos) { KemJMBK1MouseUp(button, pos); }));
}

void TMbFm::keyPressEvent(QKeyEvent *event)
{
    // Esc typed on the panel or on any of its controls (none of them takes it).
    if (event->key() == Qt::Key_Escape)
        shell::RunGuarded([this] { FormKeyPress(27); });
    else
        QWidget::keyPressEvent(event);
}

void TMbFm::FormKeyPress(int key)
{
    if (key == 27)
        N13Click();
}

void TMbFm::N12Click()
{
    m_n13->setChecked(false);
    m_n12->setChecked(true);
    hide();
    if (m_display)
        m_display->hide();
    if (!m_fullScreen)
        return;
    m_fullScreen->HidePointer();
    m_fullScreen->show();
    // Also when it was shown already: it holds the keyboard for Esc.
    windowmanager::Activate(m_fullScreen);
    m_kemMedia1->SetDisplay(m_fullScreen);
    m_kemMedia1->SetDisplayRect(QRect(0, 0, m_fullScreen->width(), m_fullScreen->height()));
}

void TMbFm::N13Click()
{
    m_n13->setChecked(true);
    m_n12->setChecked(false);
    if (m_fullScreen)
        m_fullScreen->hide();
    if (m_display)
        m_display->show();
    show();
    if (m_fullScreen)
        m_fullScreen->ShowPointer();
    if (!m_display)
        return;
    QFrame *panel5 = m_display->Panel5();
    m_kemMedia1->SetDisplay(panel5);
    m_kemMedia1->SetDisplayRect(QRect(0, 0, panel5->width(), panel5->height()));
}

void TMbFm::ToggleFullScreen()
{
    if (m_n12->isChecked())
        N13Click();
    else
        N12Click();
}

void TMbFm::N17Click()
{
    N13Click();
    if (m_display)
        m_display->FormShow();
}

void TMbFm::N1691Click()
{
    N12Click();
    m_n1691->setChecked(!m_n1691->isChecked());
    if (m_fullScreen && m_fullScreen->isVisible())
        m_kemMedia1->SetDisplayRect(
            docking::FullScreenRect(m_fullScreen->size(), m_n1691->isChecked()));
}

void TMbFm::N16Click()
{
    m_n16->setChecked(!m_n16->isChecked());
    if (m_display)
        m_display->KemTop1()->SetKemTop(m_n16->isChecked());
}

void TMbFm::N14Click()
{
    show();
    m_n24->setEnabled(true);
}

void TMbFm::N15Click()
{
    if (m_display && m_display->isActiveWindow())
        hide();
    m_n24->setEnabled(false);
}

void TMbFm::closeEvent(QCloseEvent *event)
{
    // Closing the panel (the window manager's close, Alt+F4) is "隐藏面板"
    // chosen on it: the panel goes and the screen can no longer be hidden.
    // While the screen is hidden that command is off, and the panel, the last
    // window left, stays.
    event->ignore();
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_n15->isEnabled())
        return;
    hide();
    m_n24->setEnabled(false);
}

void TMbFm::ShowWindows()
{
    if (m_n12->isChecked()) {
        if (m_fullScreen && !m_fullScreen->isVisible())
            N12Click();
        if (m_fullScreen && m_fullScreen->PanelRevealed)
            show();
    } else {
        // As an unchecked "隐藏视窗屏幕" and "显示面板" leave them.
        if (m_n24->isChecked())
            N24Click();
        if (m_display && !m_display->isVisible())
            m_display->show();
        N14Click();
    }
    // A panel revealed in full screen stays above the full-screen window.
    QWidget *front = !m_n12->isChecked() ? static_cast<QWidget *>(m_display)
                     : isVisible()       ? static_cast<QWidget *>(this)
                                         : static_cast<QWidget *>(m_fullScreen);
    for (QWidget *w : {static_cast<QWidget *>(m_display), static_cast<QWidget *>(m_fullScreen),
                       static_cast<QWidget *>(this)}) {
        if (!w || !w->isVisible())
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
    }
    if (front && front->isVisible())
        windowmanager::Activate(front);
}

void TMbFm::N24Click()
{
    m_n24->setChecked(!m_n24->isChecked());
    if (!m_display)
        return;
    if (m_n24->isChecked()) {
        m_display->hide();
        m_n15->setEnabled(false);
    } else if (!m_display->isActiveWindow()) {
        m_display->show();
        m_n15->setEnabled(true);
    }
}

docking::PanelDrag TMbFm::DragState()
{
    return {Dragging, Snapped, DownX, DownY};
}

int TMbFm::DisplayBottom() const
{
    return m_display ? m_display->y() + m_display->height() : 0;
}

void TMbFm::KemJMBK1MouseDown(Qt::MouseButton button, QPoint pos)
{
    docking::PanelPress(DragState(), button == Qt::LeftButton, pos);
}

void TMbFm::KemJMBK1MouseMove(QPoint pos)
{
    move(docking::PanelMove(DragState(), this->pos(), pos, DisplayBottom()));
}

void TMbFm::KemJMBK1MouseUp(Qt::MouseButton, QPoint)
{
    move(
        docking::PanelRelease(DragState(), pos(), DisplayBottom(), m_display ? m_display->x() : 0));
}
