// The control panel: every command, the playback state and the media device.
#pragma once

#include "media/KemMEDIAP.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TAALabel;
class TKemJMBK;
class TLcdDisplay;
class TMaxFm;
class TSlider;
class TVolumeControl;
class Txspf;

class TMbFm : public QWidget
{
    Q_OBJECT
public:
    TMbFm(Txspf *display, TMaxFm *fullScreen, QWidget *parent = nullptr);

    // The open-and-play routine every list, disc and file command goes through.
    // Errors of the media device pass to the caller.
    void PlayFile(const QString &fileName);

    // Menu commands and keys.
    void N2Click(); // "打开文件播放"
    void N4Click(); // "退出"
    void KemBUTTT1Click();
    void KemBmB23Click(); // the function key: the command menu above itself

    // The file-open dialog; tests put a chooser of their own in its place.
    using FileChooser = std::function<QString()>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    static const char *const kMediaFilter;
    // "Description|*.A;*.B" as a Qt name filter, upper- and lower-case patterns.
    static QString QtNameFilter(const QString &filter);

    TKemMedia *KemMedia1() const { return m_kemMedia1; }
    QMenu *PopupMenu1() const { return m_popupMenu1; }
    QAction *N12() const { return m_n12; }
    QAction *N13() const { return m_n13; }
    TSlider *Slider2() const { return m_slider2; }
    TSlider *Slider3() const { return m_slider3; }
    TLcdDisplay *lcdd1() const { return m_lcdd1; }
    TLcdDisplay *lcdd2() const { return m_lcdd2; }
    QTimer *Timer1() const { return m_timer1; }
    QToolButton *KemBUTTT1() const { return m_kemBUTTT1; }
    QToolButton *KemBUTTT2() const { return m_kemBUTTT2; }
    QToolButton *KemBUTT11() const { return m_kemBUTT11; }

    // Playback state.
    QString CurrentFile;
    bool DiscSource = false;
    bool AutoAdvance = false;
    int FileCount = 0;
    int FileIndex = 0;
    char DriveLetter = 0;
    bool DoorClosed = true;
    int ChannelState = 0;
    bool Dragging = false;
    bool Snapped = false;
    int DownX = 0;
    int DownY = 0;

    static constexpr int kWidth = 598;
    static constexpr int kHeight = 110;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void BuildLayout();
    void BuildMenu();

    Txspf *m_display;
    TMaxFm *m_fullScreen;
    FileChooser m_chooseFile;

    TKemJMBK *m_kemJMBK1 = nullptr;
    TKemJMBK *m_kemJMBK2 = nullptr;
    QFrame *m_panel1 = nullptr;
    QFrame *m_panel6 = nullptr;
    QFrame *m_panel7 = nullptr;
    TLcdDisplay *m_lcdd1 = nullptr;
    TLcdDisplay *m_lcdd2 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    TAALabel *m_aaLabel1 = nullptr;
    TSlider *m_slider2 = nullptr;
    TSlider *m_slider3 = nullptr;
    QToolButton *m_kemBUTTT1 = nullptr;
    QToolButton *m_kemBUTTT2 = nullptr;
    QToolButton *m_kemBUTT9 = nullptr;
    QToolButton *m_kemBUTT11 = nullptr;
    TKemMedia *m_kemMedia1 = nullptr;
    TVolumeControl *m_volumeControl1 = nullptr;
    QMenu *m_popupMenu1 = nullptr;
    QAction *m_n2 = nullptr;
    QAction *m_n4 = nullptr;
    QAction *m_n12 = nullptr;
    QAction *m_n13 = nullptr;
    QTimer *m_timer1 = nullptr;
};
