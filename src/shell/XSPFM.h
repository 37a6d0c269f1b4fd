// The display screen: the main window, whose black panel receives the video.
#pragma once

#include <QWidget>

class QFrame;
class TKemJMBK;
class TKemMagForm;
class TKemTop;
class TAALabel;
class TMbFm;

class Txspf : public QWidget
{
    Q_OBJECT
public:
    explicit Txspf(QWidget *parent = nullptr);

    // The control panel placed under this window at each show.
    void SetControlPanel(TMbFm *panel) { m_controlPanel = panel; }

    QFrame *Panel5() const { return m_panel5; }
    QFrame *Panel6() const { return m_panel6; }
    TAALabel *AALabel1() const { return m_aaLabel1; }
    QFrame *Bevel5() const { return m_bevel5; }
    QFrame *Bevel1() const { return m_bevel1; }
    TKemJMBK *KemJMBK1() const { return m_kemJMBK1; }
    TKemTop *KemTop1() const { return m_kemTop1; }
    TKemMagForm *KemMagForm1() const { return m_kemMagForm1; }

    // The frame and the video panel drag the window, carrying a docked control
    // panel along; pos is in the pressed control's coordinates.
    void FormMouseDown(Qt::MouseButton button, QPoint pos);
    void FormMouseMove(QPoint pos);
    void FormMouseUp();
    // Keeps the caption centred and the video filling the panel.
    void FormResize();

    bool Dragging = false;
    int DownX = 0;
    int DownY = 0;

    // Placement at each show; also run by the "original size" command.
    void FormShow();
    // Before the window closes: the media device is stopped and closed.
    void FormClose();

    // Where the two windows go on a screen of the given size.
    struct Placement
    {
        QPoint display;
        QPoint panel;
    };
    static Placement PlaceOnScreen(QSize screen, QSize display, int panelHeight);

    static constexpr int kWidth = 598;
    static constexpr int kHeight = 468;
    // The least the border lets the window shrink to, wider when the caption is.
    static constexpr QSize kMinSize{360, 300};

signals:
    // A right click on the video panel: open the command menu at this point.
    void PopupRequested(QPoint globalPos);
    // Local files dropped on the window.
    void FilesDropped(const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A panel docked under the window stays docked as the window is resized.
    void KeepPanelDocked();

    TMbFm *m_controlPanel = nullptr;
    QRect m_placed; // the geometry when last looked at
    TKemJMBK *m_kemJMBK1 = nullptr;
    TAALabel *m_aaLabel1 = nullptr;
    QFrame *m_bevel5 = nullptr;
    QFrame *m_bevel1 = nullptr;
    QFrame *m_panel6 = nullptr;
    QFrame *m_panel5 = nullptr;
    TKemTop *m_kemTop1 = nullptr;
    TKemMagForm *m_kemMagForm1 = nullptr;
};
