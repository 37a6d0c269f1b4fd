// TKemMedia: the one media device of the player. It wraps one device of the
// media control service: open, transport commands, status reads, the video
// window and rectangle, and notifications. It can also carry a bar of nine
// media buttons; the player keeps it hidden and calls the operations directly.
#pragma once

#include "platform/mci/mci.h"

#include <QMetaObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>

enum TMPDeviceTypes : std::uint8_t {
    dtAutoSelect = 0,
    dtAVIVideo = 1,
    dtCDAudio = 2,
    dtDAT = 3,
    dtDigitalVideo = 4,
    dtMMMovie = 5,
    dtOther = 6,
    dtOverlay = 7,
    dtScanner = 8,
    dtSequencer = 9,
    dtVCR = 10,
    dtVideodisc = 11,
    dtWaveAudio = 12,
    dtVCD = 13,
};

// The device type string sent at open; "" for dtAutoSelect.
const char *MciDeviceTypeName(TMPDeviceTypes type);

enum TMPBtnType : std::uint8_t {
    btPlay = 0,
    btPause = 1,
    btStop = 2,
    btNext = 3,
    btPrev = 4,
    btStep = 5,
    btBack = 6,
    btRecord = 7,
    btEject = 8,
};
inline constexpr int kButtonCount = 9;

// A set of media buttons: bit n is button n.
class TButtonSet
{
public:
    constexpr TButtonSet() = default;
    constexpr TButtonSet(std::initializer_list<TMPBtnType> buttons)
    {
        for (TMPBtnType b : buttons)
            insert(b);
    }
    static constexpr TButtonSet fromBits(std::uint16_t bits)
    {
        TButtonSet s;
        s.m_bits = bits;
        return s;
    }
    static constexpr TButtonSet all() { return fromBits(0x1FF); }

    constexpr bool contains(TMPBtnType b) const { return m_bits & bit(b); }
    constexpr TButtonSet &insert(TMPBtnType b)
    {
        m_bits |= bit(b);
        return *this;
    }
    constexpr TButtonSet &remove(TMPBtnType b)
    {
        m_bits &= std::uint16_t(~bit(b));
        return *this;
    }
    constexpr std::uint16_t bits() const { return m_bits; }
    constexpr bool operator==(const TButtonSet &) const = default;

private:
    static constexpr std::uint16_t bit(TMPBtnType b) { return std::uint16_t(1u << b); }
    std::uint16_t m_bits = 0;
};

enum TDeviceMode : std::uint8_t {
    dmNotReady = 0,
    dmStopped = 1,
    dmPlaying = 2,
    dmRecording = 3,
    dmSeeking = 4,
    dmPaused = 5,
    dmOpen = 6,
};

enum TNotifyResult : std::uint8_t {
    nrSuccessful = 0,
    nrSuperseded = 1,
    nrAborted = 2,
    nrFailure = 3,
};

enum TGlyphKind : std::uint8_t {
    gkEnabled = 0,
    gkDisabled = 1,
    gkColored = 2,
};

struct TButtonInfo
{
    bool Visible = true;
    bool Enabled = true;
    bool Colored = true;
    bool AutoEnabled = false;
    std::array<QPixmap, 3> Glyphs; // indexed by TGlyphKind; loaded by the bar
};

// The mode of a status read. The device reports 524 (not ready) ... 530 (open);
// the mode is the low byte minus 12, modulo 256. A read that failed reports
// dmNotReady: its 0 would otherwise come out as 244.
constexpr TDeviceMode DeviceModeFromMci(MCIERROR result, std::uint32_t value)
{
    if (result != 0)
        return dmNotReady;
    return TDeviceMode(std::uint8_t((value & 0xFF) - 12));
}

// Raised when Open fails or an operation needs an open device and has none.
class EMCIDeviceError : public std::runtime_error
{
public:
    explicit EMCIDeviceError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class QPainter;

class TKemMedia : public QWidget
{
    Q_OBJECT

public:
    explicit TKemMedia(QWidget *parent = nullptr);
    ~TKemMedia() override;

    // Operations
    void Open();
    void Close();
    void Play();
    void StartRecording();
    void Stop();
    void Pause();
    void PauseOnly();
    void Resume();
    void Next();
    void Previous();
    void Step();
    void Back();
    void Eject();
    void Rewind();
    void CheckOpen() const;
    void RestoreDefaultWindow();
    // End of loading: opens when AutoOpen is set.
    void Loaded();
    // Cues the file that is to follow the open medium (MCI_CUE_NEXT): the
    // device goes on into it at the end without a break, and OnCueEnded says
    // when it has (or that it was dropped or failed). False when the device
    // cannot follow on: the caller then opens the file itself at the end.
    bool CueNext(const QString &fileName);
    // Drops what was cued; OnCueEnded then tells nrAborted.
    void CancelCue();
    // A cue is pending: the device has not yet said how the last one went.
    bool Cued() const { return m_cuesOut > 0; }

    // Status
    std::int32_t Position();
    void SetPosition(std::int32_t value);
    std::int32_t Length();
    std::int32_t Tracks();
    std::int32_t TrackPosition(std::int32_t track);
    TDeviceMode Mode();
    std::uint8_t TimeFormat();
    void SetTimeFormat(std::uint32_t value);
    QString ErrorText() const;

    // One-shot overrides, consumed by the next command that reads them.
    void SetPlayFrom(std::uint32_t position);
    void SetPlayTo(std::uint32_t position);
    void SetPendingWait(bool wait);
    void SetPendingNotify(bool notify);

    // Video window and rectangle. The rectangle is (left, top, w, h) where w
    // and h are what the device reads as width and height. The device's record
    // carries that size in its right and bottom members, and DisplayRect()
    // hands them back unchanged: its width() is the record's right, its
    // height() the record's bottom, not right - left + 1 as Qt would have it.
    QWidget *Display() const { return m_display; }
    void SetDisplay(QWidget *display);
    QRect DisplayRect();
    void SetDisplayRect(const QRect &rect);
    std::int32_t DisplayWidth() const { return m_displayWidth; }
    std::int32_t DisplayHeight() const { return m_displayHeight; }

    // Published options
    TMPDeviceTypes DeviceType() const { return m_deviceType; }
    void SetDeviceType(TMPDeviceTypes type) { m_deviceType = type; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    bool AutoEnable() const { return m_autoEnable; }
    void SetAutoEnable(bool value);
    bool AutoOpen() const { return m_autoOpen; }
    void SetAutoOpen(bool value) { m_autoOpen = value; }
    bool AutoRewind() const { return m_autoRewind; }
    void SetAutoRewind(bool value) { m_autoRewind = value; }
    bool Shareable() const { return m_shareable; }
    void SetShareable(bool value) { m_shareable = value; }

    // State read at open and after each command
    bool DeviceOpen() const { return m_deviceOpen; }
    MCIDEVICEID DeviceID() const { return m_deviceID; }
    bool CanPlay() const { return m_canPlay; }
    bool CanStep() const { return m_canStep; }
    bool CanEject() const { return m_canEject; }
    bool CanRecord() const { return m_canRecord; }
    bool HasVideo() const { return m_hasVideo; }
    std::int32_t StepFrames() const { return m_stepFrames; }
    void SetStepFrames(std::int32_t frames) { m_stepFrames = frames; }
    std::uint32_t ErrorCode() const { return m_errorCode; }
    TNotifyResult NotifyResult() const { return m_notifyResult; }

    // Button sets and the auto-enable set
    TButtonSet VisibleButtons() const { return m_visibleButtons; }
    void SetVisibleButtons(TButtonSet buttons);
    TButtonSet EnabledButtons() const { return m_enabledButtons; }
    void SetEnabledButtons(TButtonSet buttons);
    TButtonSet ColoredButtons() const { return m_coloredButtons; }
    void SetColoredButtons(TButtonSet buttons);
    TButtonSet AutoButtons() const { return m_autoButtons; }
    const std::array<TButtonInfo, kButtonCount> &Buttons() const { return m_buttons; }
    TMPBtnType FocusedButton() const { return m_focusedButton; }
    TMPBtnType CurrentButton() const { return m_currentButton; }
    void ApplyAutoButtons();

    // The button bar (KemMEDIAP_bar.cpp). CurrentRect is the pressed button's
    // bounds: its right column (left + ButtonWidth) lies outside it.
    std::int32_t ButtonWidth() const { return m_buttonWidth; }
    QPoint MinButtonSize() const { return m_minButtonSize; }
    QRect CurrentRect() const { return m_currentRect; }
    bool MousePressed() const { return m_mousePressed; }
    bool ButtonDown() const { return m_buttonDown; }
    int VisibleButtonCount() const;
    void AdjustWidth();
    // Runs CurrentButton's operation unless OnClick vetoes it.
    void ClickButton();
    // Whether a click reaches the button: AutoEnabled under AutoEnable, else Enabled.
    bool ButtonUsable(TMPBtnType button) const;
    // What a click with the pointer on the button does, for a screen reader's
    // press: nothing on a hidden or unusable button. Errors go to the error handler.
    void PressButton(TMPBtnType button);
    // The updating state: while in it, a change of size or of the visible
    // buttons leaves the width alone; Updated() fits it again.
    void Updating();
    void Updated();
    bool InUpdatingState() const { return m_updating; }
    QSize sizeHint() const override { return size(); }

    // Where an error raised by a button's operation goes, since it may not
    // cross the event loop: a message box unless replaced (tests capture it).
    using ErrorHandler = std::function<void(const QString &text)>;
    static void SetErrorHandler(ErrorHandler handler);

    virtual void UpdateAutoButtons(TMPBtnType button);
    virtual void FireClick(TMPBtnType button, bool &DoDefault);
    virtual void FirePostClick(TMPBtnType button);
    virtual void FireNotify();

signals:
    // A button was clicked; a handler may clear DoDefault to veto its action.
    void OnClick(TKemMedia *Sender, TMPBtnType Button, bool &DoDefault);
    void OnPostClick(TKemMedia *Sender, TMPBtnType Button);
    void OnNotify(TKemMedia *Sender);
    // The cued file took over (nrSuccessful: the device's length, position and
    // capabilities are now its), was dropped (nrAborted) or failed (nrFailure).
    void OnCueEnded(TKemMedia *Sender, TNotifyResult Result);

protected:
    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void ReadCapabilities();
    // A medium with video is drawn into Display (open, steps 8): the window
    // named and the size it is shown at remembered.
    void AttachDisplay();

private:
    MCIERROR Send(std::uint32_t command, std::uint32_t flags, void *parms, bool record = true);
    std::uint32_t WaitFamilyFlags();
    std::uint32_t NotifyFamilyFlags(MCI_PLAY_PARMS &parms);
    std::uint32_t StatusRead(std::uint32_t item, bool record, MCIERROR *result = nullptr,
                             std::optional<std::uint32_t> track = {});
    void PlayOrRecord(std::uint32_t command);
    void SeekTo(std::uint32_t flags, std::uint32_t to);
    void StepBy(bool reverse);
    void Notified(const MciNotifyEvent &event);
    void CueNotified(const MciNotifyEvent &event);
    void WatchDisplay(QWidget *display);
    void DisplayDestroyed(QObject *object);
    // The bar
    void LoadGlyphs();
    void DrawButton(QPainter &painter, TMPBtnType button, int x);
    void FitSize();
    void SetBarSize(int width, int height);
    // The auto-enabled buttons follow the operation just run.
    void AfterClick();
    void Press(int x);
    void Release();
    void KeyDown(int key);
    void RepaintButton(int left);

    std::array<TButtonInfo, kButtonCount> m_buttons;
    TButtonSet m_visibleButtons = TButtonSet::all();
    TButtonSet m_enabledButtons = TButtonSet::all();
    TButtonSet m_coloredButtons = TButtonSet::all();
    TButtonSet m_autoButtons;
    // Button-bar interaction and layout
    bool m_mousePressed = false;
    bool m_buttonDown = false;
    TMPBtnType m_currentButton = btPlay;
    QRect m_currentRect;
    std::int32_t m_buttonWidth = 0;
    QPoint m_minButtonSize;
    TMPBtnType m_focusedButton = btPlay;
    bool m_updating = false;

    bool m_deviceOpen = false;
    bool m_canPlay = false;
    bool m_canStep = false;
    bool m_canEject = false;
    bool m_canRecord = false;
    bool m_hasVideo = false;
    std::optional<bool> m_pendingWait;
    std::optional<bool> m_pendingNotify;
    std::optional<std::uint32_t> m_pendingFrom;
    std::optional<std::uint32_t> m_pendingTo;
    MCIDEVICEID m_deviceID = 0;
    TMPDeviceTypes m_deviceType = dtAutoSelect;
    std::int32_t m_stepFrames = 0;
    std::uint32_t m_errorCode = 0;
    TNotifyResult m_notifyResult = nrSuccessful;
    QWidget *m_display = nullptr;
    QObject *m_cueListener = nullptr; // receives the cue's notifications
    // Cues sent to the open device that it has not yet told the end of. Each
    // ends with one notification, in order: only the last one's is news.
    int m_cuesOut = 0;
    QMetaObject::Connection m_displayWatch;
    std::int32_t m_displayWidth = 0;
    std::int32_t m_displayHeight = 0;
    QString m_fileName;
    bool m_autoEnable = true;
    bool m_autoOpen = false;
    bool m_autoRewind = true;
    bool m_shareable = false;
};
