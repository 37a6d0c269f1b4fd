// The control panel window (TMbFm): it owns the media device, holds what is
// playing and from which list, and runs the keys, menus and sliders.
#pragma once

#include "docking.h"
#include "listrules.h"
#include "media/KemMEDIAP.h"
#include "songname.h"
#include "utilities/KemAPIF.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QKeyEvent;
class QListWidget;
class QLabel;
class QMenu;
class QTimer;
class TAALabel;
class TKemBUTT;
class TKemBUTTT;
class TKemCDDisk;
class TKemJMBK;
class TKemQUFm;
class TLcdDisplay;
class TMaxFm;
class TSlider;
class TVolumeControl;
class Txspf;
class TWJLBFM;
namespace shell {
class LyricsClock;
class OpenNotice;
} // namespace shell

class TMbFm : public QWidget
{
    Q_OBJECT
public:
    TMbFm(Txspf *display, TMaxFm *fullScreen, TWJLBFM *playList, QWidget *parent = nullptr);
    ~TMbFm() override;

    // Opens fileName in the device and starts it; files, lists and discs all
    // play through here. A device error is not caught: it reaches the caller.
    void PlayFile(const QString &fileName);

    // Menu commands and keys.
    void N2Click(); // "打开文件播放"
    void N4Click(); // "退出"
    void KemBUTTT1Click();
    void KemBmB23Click(); // the function key: the command menu above itself
    void KemBmB21Click(); // the channel key: both, left only, right only
    void N441001Click();  // "精密44100赫兹"
    void N220501Click();  // "正常22050赫兹"
    void N10Click();      // "打开超级链接": play an address the user types
    void N5Click();       // the web page, from the menu
    void Label11Click();  // the web page, from the status display
    void Label4Click();
    void N9Click(); // "关于"

    // Transport.
    void Timer1Timer();
    void KemBUTT2Click(); // previous item
    void KemBUTT3Click(); // pause or resume
    void KemBUTT4Click(); // stop
    void KemBUTT5Click(); // next item
    void KemBUTT6Click(); // step forward
    void KemBUTT7Click(); // step back
    void KemBUTT8Click(); // play the play list
    void Slider3StopTracking();
    // The keys' seek: as the position slider's thumb let go that many seconds
    // from where the medium is (only while playing).
    void SeekBy(int seconds);
    // The keys' volume: the volume slider moved by steps of its increment.
    void StepVolume(int steps);
    void N20Click(); // "循环播放"
    void N22Click(); // "文件列表播放"

    // Discs.
    void KemBUTT1Click();  // play the disc in the CD-ROM drive
    void KemBUTTT2Click(); // the door
    void KemCDDisk1SNChanged();
    TKemCDDisk *KemCDDisk1() const { return m_kemCDDisk1; }

    // Views and windows.
    void N12Click();   // "全屏幕显示"
    void N13Click();   // "视窗显示", also Esc
    void N17Click();   // "原始尺寸"
    void N1691Click(); // "全屏16:9屏幕"
    void N16Click();   // "总在最前"
    void N14Click();   // "显示面板"
    void N15Click();   // "隐藏面板"
    void N24Click();   // "隐藏视窗屏幕"
    // Full screen on or off, as its menu item and Esc do: the keys and a
    // double click on the picture.
    void ToggleFullScreen();
    // A later launch: the windows of the current view shown, restored and in front.
    void ShowWindows();
    void FormKeyPress(int key);
    // The panel's plate (and the lettering on it) drags the panel.
    void KemJMBK1MouseDown(Qt::MouseButton button, QPoint pos);
    void KemJMBK1MouseMove(QPoint pos);
    void KemJMBK1MouseUp(Qt::MouseButton button, QPoint pos);
    // What a confirmed play-list window leads to: the list plays from its
    // selection, passing over entries that cannot be played (told in one
    // box); when none can, what played before plays on.
    void PlayPlayList();
    // Files handed in (launched, dropped, chosen): appended to the play list,
    // the first of them that can be played played as the play list plays.
    // Returns a "name：why" line for each that could not be; when none could,
    // what played before plays on.
    QStringList AppendAndPlay(const QStringList &files);
    // A file played once, as the open dialog plays it; its "name：why" line
    // when it cannot be, and then what played before plays on.
    QStringList PlayOnce(const QString &file);
    // Play with nothing open (the desktop's play button): the current item
    // from its start, the list or disc it belongs to playing on from there;
    // a medium played once plays once more.
    void PlayAgain();

    // The file-open dialog; tests put a chooser of their own in its place.
    using FileChooser = std::function<QString()>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // A medium is opening: commands from outside wait until it has.
    bool Opening() const { return m_opening; }
    // Esc while a medium opens: the open is given up, and nothing is told.
    void CancelOpen();
    TKemMedia *KemMedia1() const { return m_kemMedia1; }
    // The lyrics of the sound file playing, and the line sung now.
    const shell::LyricsClock *Lyrics() const { return m_lyrics; }
    // The name of the medium PlayFile opened last (SongFile()), from its
    // disc's text, its tags or its lyrics.
    const shell::SongName &Song() const { return m_song; }
    QString SongFile() const { return m_songFile; }
    QMenu *PopupMenu1() const { return m_popupMenu1; }
    TKemQUFm *KemQUFm1() const { return m_kemQUFm1; }
    const TKemAPIC *KemAPIC1() const { return &m_kemAPIC1; }
    QAction *N12() const { return m_n12; }
    QAction *N13() const { return m_n13; }
    QAction *N20() const { return m_n20; }
    QAction *N16() const { return m_n16; }
    QAction *N1691() const { return m_n1691; }
    QAction *N14() const { return m_n14; }
    QAction *N15() const { return m_n15; }
    QAction *N24() const { return m_n24; }
    QListWidget *FileListBox1() const { return m_fileListBox1; }
    TKemBUTT *KemBUTT(int n) const;
    TSlider *Slider2() const { return m_slider2; }
    TSlider *Slider3() const { return m_slider3; }
    TLcdDisplay *lcdd1() const { return m_lcdd1; }
    TLcdDisplay *lcdd2() const { return m_lcdd2; }
    QTimer *Timer1() const { return m_timer1; }
    QTimer *StatusTimer() const { return m_statusTimer; }
    TKemBUTTT *KemBUTTT1() const { return m_kemBUTTT1; }
    TKemBUTTT *KemBUTTT2() const { return m_kemBUTTT2; }
    QFrame *Panel6() const { return m_panel6; } // the disc display
    TKemJMBK *KemJMBK1() const { return m_kemJMBK1; }
    TKemJMBK *KemJMBK2() const { return m_kemJMBK2; }
    QLabel *Image1() const { return m_image1; } // the "MADE IN CHINA" lettering
    TKemBUTT *KemBUTT11() const { return m_kemBUTT11; }
    TKemBUTT *KemBUTT9() const { return m_kemBUTT9; }
    QLabel *Label1() const { return m_label1; } // "STERO"
    QLabel *Label2() const { return m_label2; } // "L/2"
    QLabel *Label3() const { return m_label3; } // "R/2"
    QLabel *Label11() const { return m_label11; }
    QLabel *Label4() const { return m_label4; }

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
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void BuildLayout();
    void BuildMenu();
    void BuildTransport();
    void BuildViewMenu();
    void BuildOtherMenus();
    // Fits the picture to the view that is checked, as every medium is shown.
    void FitVideoToView();
    // A medium's name and, for a sound file, its lyrics: a lyrics file
    // beside it, else those stored in it.
    void ShowSong(const QString &fileName);
    // The medium is gone: no lyrics, no name.
    void ForgetSong();
    // Opens the medium named by the device's fields. While the engine waits
    // long (a slow address), the windows keep painting and only the power key
    // takes input. False when the open was given up because the program is
    // closing; other failures raise the device's error.
    bool OpenMedium();
    bool WaitForDevice();
    // A key typed while a medium opens: Esc gives the open up, and the keys
    // the table takes while opening (the power key's) run.
    void KeyWhileOpening(const QKeyEvent &key);
    // Looks for an optical drive, lowest letter first from c:, and stores its
    // letter in DriveLetter; false when there is none.
    bool FindCDDrive();
    void ArmDiscMonitor();
    void ListDiscFolder(const QString &folder, const QString &patterns);
    void SetDiscDisplay(bool open);
    void ShowChannelState();
    // A file there to play, with or without a drive letter, or an address
    // that may be played.
    static bool FileThere(const QString &fileName);
    docking::PanelDrag DragState();
    int DisplayBottom() const;
    listrules::ListState CurrentListState() const;
    // Takes a move's result into the fields and the lists; false when it gave no entry.
    bool ApplyMove(const listrules::Move &move);
    bool NextItem();
    bool PreviousItem();
    // What plays now, to go back to when what was to replace it cannot be
    // played (MB001_launched.cpp).
    struct Resume
    {
        QString file; // empty when nothing was open
        TMPDeviceTypes type = dtAutoSelect;
        std::int32_t position = 0;
        bool paused = false;
        bool discSource = false;
        QString currentFile;
        bool autoAdvance = false;
        int fileIndex = 0;
        int selected = -1;
        bool listTimer = false;
        bool statusTimer = false;
    };
    Resume Now();
    void GoBack(const Resume &before);
    // PlayFile that reports instead of raising: why the file cannot be
    // played, empty when it plays.
    QString TryPlay(const QString &fileName);
    // The play list's entries from `first` on (wrapping), `count` of them,
    // tried in turn until one plays; a "name：why" line for each passed over.
    QStringList PlayListFrom(int first, int count, bool *played);
    // Next and previous: move through the current list and play the entry there.
    void PlayAdjacent(bool (TMbFm::*advance)());
    // The list's advance (MB001_advance.cpp). The end test and the next-item
    // rule: run at each tick, and at once when the device reports a play's end.
    void AdvanceAtEnd();
    void MediaNotified();
    // The next item cued in the device ahead of the end, so that it follows
    // without a break; the state moves on when the device says it has.
    void CueNextItem();
    void CueEnded(TNotifyResult result);
    // What follows a medium that has started to play: picture, slider, lyrics.
    void FollowMedium(const QString &fileName);
    // Minutes, seconds and the slider follow the playing medium.
    void ShowPosition();
    void StartStatusTimer();
    // Step, back and seek: act only while playing, then play on from there.
    void MoveWhilePlaying(const std::function<void()> &reposition);

    Txspf *m_display;
    TMaxFm *m_fullScreen;
    TWJLBFM *m_playList;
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
    QLabel *m_label11 = nullptr;
    QLabel *m_label4 = nullptr;
    TAALabel *m_aaLabel1 = nullptr;
    TSlider *m_slider2 = nullptr;
    TSlider *m_slider3 = nullptr;
    QLabel *m_image1 = nullptr;
    TKemBUTTT *m_kemBUTTT1 = nullptr;
    TKemBUTTT *m_kemBUTTT2 = nullptr;
    TKemBUTT *m_kemBUTT9 = nullptr;
    TKemBUTT *m_kemBUTT11 = nullptr;
    TKemBUTT *m_kemBUTT1 = nullptr, *m_kemBUTT2 = nullptr, *m_kemBUTT3 = nullptr,
             *m_kemBUTT4 = nullptr, *m_kemBUTT5 = nullptr, *m_kemBUTT6 = nullptr,
             *m_kemBUTT7 = nullptr, *m_kemBUTT8 = nullptr;
    QListWidget *m_fileListBox1 = nullptr;
    TKemMedia *m_kemMedia1 = nullptr;
    shell::LyricsClock *m_lyrics = nullptr;
    QString m_cued; // the item cued in the device to follow the one playing
    shell::SongName m_song;
    QString m_songFile;
    TKemCDDisk *m_kemCDDisk1 = nullptr;
    TKemQUFm *m_kemQUFm1 = nullptr;
    TKemAPIC m_kemAPIC1;          // the system-information component; nothing reads it
    bool m_closing = false;       // the display screen was closed: the program ends
    bool m_opening = false;       // inside OpenMedium
    bool m_pumping = false;       // inside WaitForDevice
    bool m_openCancelled = false; // Esc during the open
    bool m_openingAddress = false;
    QElapsedTimer m_openClock; // since the open began
    std::unique_ptr<shell::OpenNotice> m_openNotice;
    TVolumeControl *m_volumeControl1 = nullptr;
    QMenu *m_popupMenu1 = nullptr;
    QAction *m_n2 = nullptr;
    QAction *m_n4 = nullptr;
    QAction *m_n12 = nullptr;
    QAction *m_n13 = nullptr;
    QAction *m_n20 = nullptr;
    QAction *m_n14 = nullptr;
    QAction *m_n15 = nullptr;
    QAction *m_n16 = nullptr;
    QAction *m_n17 = nullptr;
    QAction *m_n1691 = nullptr;
    QAction *m_n24 = nullptr;
    QAction *m_n22 = nullptr;
    QAction *m_n10 = nullptr;
    QAction *m_n441001 = nullptr;
    QAction *m_n220501 = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_statusTimer = nullptr;
};
