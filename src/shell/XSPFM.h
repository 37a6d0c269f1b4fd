// The display screen: the main window, whose black panel receives the video.
#pragma once

#include <QWidget>

class QFrame;
class TKemJMBK;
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
    TKemJMBK *KemJMBK1() const { return m_kemJMBK1; }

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

signals:
    // A right click on the video panel: open the command menu at this point.
    void PopupRequested(QPoint globalPos);
    // Local files dropped on the window.
    void FilesDropped(const QStringList &files);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TMbFm *m_controlPanel = nullptr;
    TKemJMBK *m_kemJMBK1 = nullptr;
    TAALabel *m_aaLabel1 = nullptr;
    QFrame *m_panel6 = nullptr;
    QFrame *m_panel5 = nullptr;
};
