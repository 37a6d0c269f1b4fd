// The full-screen window: black, borderless, covering the screen; receives the
// video in full-screen view and stays above the other windows.
#pragma once

#include <QWidget>

class TKemTop;
class TMbFm;

class TMaxFm : public QWidget
{
    Q_OBJECT
public:
    explicit TMaxFm(QWidget *parent = nullptr);

    // The control panel a click reveals and Esc returns to.
    void SetControlPanel(TMbFm *panel) { m_controlPanel = panel; }

    TKemTop *KemTop1() const { return m_kemTop1; }

    void FormCreate();
    // A click anywhere: reveals the control panel with the pointer, or hides them again.
    void FormClick();
    void FormKeyPress(int key);

    // The pointer over the program's windows, through the display counter.
    void HidePointer();
    void ShowPointer();

    bool PanelRevealed = false;

signals:
    void PopupRequested(QPoint globalPos);

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TMbFm *m_controlPanel = nullptr;
    TKemTop *m_kemTop1 = nullptr;
    bool m_pressed = false;
};
