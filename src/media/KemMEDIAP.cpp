/*
 * Runs a Windows MCI device behind a bar of player buttons. Open sends MCI_OPEN for the chosen
 * device type and file, keeps the device ID, reads capabilities and the video size, and builds the
 * set of automatically enabled buttons; the transport commands then call CheckOpen and send one
 * MCI command through Send. One-shot options set by SetPlayFrom, SetPlayTo, SetPendingWait and
 * SetPendingNotify are read and cleared by the next command that builds its flags. Completion
 * notices arrive as MciNotifyEvent through customEvent, refresh the automatic buttons and the
 * notify result, and emit OnNotify. The display widget is watched, so its destruction hands the
 * video back to the device's default window.
 */
#include "KemMEDIAP.h"
#include "KemMEDIAP_layout.h"

#include <QByteArray>

namespace {

// Size of the buffer handed to mciGetErrorString.
constexpr std::size_t kErrorTextSize = 4096;

} // namespace

const char *MciDeviceTypeName(TMPDeviceTypes type)
{
    // Indexed by the device type's value. Entry 0 is empty, and any value past the table also
    // gives the empty name.
    static constexpr const char *names[] = {
        "",        "AVIVideo", "CDAudio",   "DAT", "DigitalVideo", "MMMovie",   "Other",
        "Overlay", "Scanner",  "Sequencer", "VCR", "Videodisc",    "WaveAudio", "MPEGVideo",
    };
    return type < std::size(names) ? names[type] : "";
}

TKemMedia::TKemMedia(QWidget *parent) : QWidget(parent)
{
    // The widget paints every pixel itself, so Qt skips filling the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The bar keeps the size its buttons snap to; a layout must not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    LoadGlyphs();
    SetBarSize(240, 30);
}

TKemMedia::~TKemMedia()
{
    if (m_deviceID != 0) {
        // No callback: nothing may be posted to an object being destroyed.
        MCI_GENERIC_PARMS parms;
        // MCI_WAIT makes the close finish before the destructor returns.
        mciSendCommand(m_deviceID, MCI_CLOSE, MCI_WAIT, &parms);
    }
}

MCIERROR TKemMedia::Send(std::uint32_t command, std::uint32_t flags, void *parms, bool record)
{
    // record decides whether m_errorCode is overwritten, so background queries can run without
    // hiding the error of the last command. The result is returned either way.
    const MCIERROR result = mciSendCommand(m_deviceID, command, flags, parms);
    if (record)
        m_errorCode = result;
    return result;
}

std::uint32_t TKemMedia::WaitFamilyFlags()
{
    // Wait-style commands wait by default. SetPendingWait(false) drops MCI_WAIT and
    // SetPendingNotify(true) adds MCI_NOTIFY, and both options are cleared once read. Example:
    // with both set that way, the flags are MCI_NOTIFY alone.
    std::uint32_t flags = MCI_WAIT;
    if (m_pendingWait) {
        flags = *m_pendingWait ? MCI_WAIT : 0;
        m_pendingWait.reset();
    }
    if (m_pendingNotify) {
        if (*m_pendingNotify)
            flags |= MCI_NOTIFY;
        m_pendingNotify.reset();
    }
    return flags;
}

std::uint32_t TKemMedia::NotifyFamilyFlags(MCI_PLAY_PARMS &parms)
{
    // Play and record notify by default instead of waiting. A pending from or to position adds its
    // flag and fills parms. Example: SetPlayFrom(5) gives MCI_NOTIFY | MCI_FROM with dwFrom = 5.
    // Each option is cleared once used.
    std::uint32_t flags = MCI_NOTIFY;
    if (m_pendingNotify) {
        flags = *m_pendingNotify ? MCI_NOTIFY : 0;
        m_pendingNotify.reset();
    }
    if (m_pendingWait) {
        if (*m_pendingWait)
            flags |= MCI_WAIT;
        m_pendingWait.reset();
    }
    if (m_pendingFrom) {
        flags |= MCI_FROM;
        parms.dwFrom = *m_pendingFrom;
        m_pendingFrom.reset();
    }
    if (m_pendingTo) {
        flags |= MCI_TO;
        parms.dwTo = *m_pendingTo;
        m_pendingTo.reset();
    }
    return flags;
}

std::uint32_t TKemMedia::StatusRead(std::uint32_t item, bool record, MCIERROR *result,
                                    std::optional<std::uint32_t> track)
{
    MCI_STATUS_PARMS parms;
    parms.dwItem = item;
    std::uint32_t flags = MCI_WAIT | MCI_STATUS_ITEM;
    // A track number turns the item into a per-track query.
    if (track) {
        flags |= MCI_TRACK;
        parms.dwTrack = *track;
    }
    const MCIERROR r = Send(MCI_STATUS, flags, &parms, record);
    // result lets a caller such as Mode see a failure that the 0 returned below hides.
    if (result)
        *result = r;
    // A failed read counts as 0 whatever the record holds.
    return r == 0 ? parms.dwReturn : 0;
}

void TKemMedia::CheckOpen() const
{
    // Throws EMCIDeviceError while no device is open.
    if (!m_deviceOpen)
        throw EMCIDeviceError(QStringLiteral("MCI设备无法打开"));
}

QString TKemMedia::ErrorText() const
{
    std::array<char, kErrorTextSize> buffer{};
    // The buffer starts zeroed and its last byte is forced to 0, so the text is terminated even
    // when it is truncated.
    if (mciGetErrorString(m_errorCode, buffer.data(), buffer.size())) {
        buffer.back() = '\0';
        return QString::fromUtf8(buffer.data());
    }
    return QStringLiteral("未知错误代码");
}

void TKemMedia::Open()
{
    // An already open device is closed before the new open.
    if (m_deviceOpen)
        Close();

    // type and element own the bytes that parms points into, so they must live until
    // mciSendCommand returns.
    const QByteArray type = MciDeviceTypeName(m_deviceType);
    const QByteArray element = m_fileName.toUtf8();
    MCI_OPEN_PARMS parms;
    parms.dwCallback = this;
    parms.lpstrDeviceType = type.constData();
    parms.lpstrElementName = element.constData();
    parms.lpstrAlias = nullptr;

    std::uint32_t flags = WaitFamilyFlags();
    // Auto-select opens by element only, leaving MCI to pick the device from the file. An explicit
    // type is always sent, with the element added only when a file name is set.
    if (m_deviceType != dtAutoSelect) {
        if (!m_fileName.isEmpty())
            flags |= MCI_OPEN_ELEMENT;
        flags |= MCI_OPEN_TYPE;
    } else {
        flags |= MCI_OPEN_ELEMENT;
    }
    if (m_shareable)
        flags |= MCI_OPEN_SHAREABLE;

    // Sent with device 0, as there is no device yet. A failure throws with the error text before a
    // device ID is stored.
    m_errorCode = mciSendCommand(0, MCI_OPEN, flags, &parms);
    if (m_errorCode != 0)
        throw EMCIDeviceError(ErrorText());

    // Once stored, the ID lets Send address this device. The step size below is a tenth of the
    // length: a length of 1200 frames gives steps of 120.
    m_deviceOpen = true;
    m_deviceID = parms.wDeviceID;
    // Read in the device's own time format, before TMSF may be set below.
    m_stepFrames = Length() / 10;
    ReadCapabilities();

    AttachDisplay();
    // CD audio and videodiscs switch to the track/minute/second/frame format, which Next and
    // Previous read to move by track.
    if (m_deviceType == dtCDAudio || m_deviceType == dtVideodisc)
        SetTimeFormat(MCI_FORMAT_TMSF);

    // Next and Prev are enabled as soon as a device is open; the others depend on the
    // capabilities. A device that is already playing gets Pause and Stop instead of Play and
    // Record.
    m_autoButtons = {btNext, btPrev};
    if (m_canStep)
        m_autoButtons.insert(btStep).insert(btBack);
    if (m_canPlay)
        m_autoButtons.insert(btPlay);
    if (m_canRecord)
        m_autoButtons.insert(btRecord);
    if (m_canEject)
        m_autoButtons.insert(btEject);
    if (Mode() == dmPlaying)
        UpdateAutoButtons(btPlay);
    ApplyAutoButtons();
}

void TKemMedia::ReadCapabilities()
{
    // Capability queries are not recorded, so m_errorCode keeps the open's result.
    auto query = [this](std::uint32_t item) {
        MCI_GETDEVCAPS_PARMS parms;
        parms.dwItem = item;
        Send(MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, &parms, false);
        return parms.dwReturn;
    };
    m_canPlay = query(MCI_GETDEVCAPS_CAN_PLAY) != 0;
    m_canRecord = query(MCI_GETDEVCAPS_CAN_RECORD) != 0;
    m_canEject = query(MCI_GETDEVCAPS_CAN_EJECT) != 0;
    m_hasVideo = query(MCI_GETDEVCAPS_HAS_VIDEO) != 0;
    const std::uint32_t kind = query(MCI_GETDEVCAPS_DEVICE_TYPE);
    // Only these device types step by frames.
    m_canStep = kind == MCI_DEVTYPE_VCR || kind == MCI_DEVTYPE_OVERLAY ||
                kind == MCI_DEVTYPE_ANIMATION || kind == MCI_DEVTYPE_DIGITAL_VIDEO;

    MCI_ANIM_RECT_PARMS where;
    // The source rectangle gives the natural video size: right minus left, and bottom minus top.
    Send(MCI_WHERE, MCI_ANIM_WHERE_SOURCE, &where);
    m_displayWidth = where.rc.right - where.rc.left;
    m_displayHeight = where.rc.bottom - where.rc.top;
}

void TKemMedia::AttachDisplay()
{
    // Without video there is no window to attach.
    if (!m_hasVideo)
        return;
    SetDisplay(m_display);
    // width() and height() are the record's right and bottom (see DisplayRect).
    const QRect r = DisplayRect();
    // Example: left 10 and right 330 come back as x 10 and width 330, so the width is 330 - 10 =
    // 320.
    m_displayWidth = r.width() - r.left();
    m_displayHeight = r.height() - r.top();
}

void TKemMedia::Loaded()
{
    // Opens only when AutoOpen is set.
    if (m_autoOpen)
        Open();
}

void TKemMedia::Close()
{
    // With no device ID there is nothing to close.
    if (m_deviceID == 0)
        return;
    MCI_GENERIC_PARMS parms;
    parms.dwCallback = this;
    // A failed close returns with the device still counted as open.
    if (Send(MCI_CLOSE, WaitFamilyFlags(), &parms) != 0)
        return;
    m_deviceOpen = false;
    m_deviceID = 0;
    // Cues and the automatic button set are cleared, so the AutoEnabled flag goes false on each
    // button.
    m_cuesOut = 0;
    m_autoButtons = {};
    ApplyAutoButtons();
}

void TKemMedia::PlayOrRecord(std::uint32_t command)
{
    MCI_PLAY_PARMS parms;
    parms.dwCallback = this;
    // Play and record share the flag building and the MCI_PLAY_PARMS layout.
    const std::uint32_t flags = NotifyFamilyFlags(parms);
    Send(command, flags, &parms);
}

void TKemMedia::Play()
{
    CheckOpen();
    // Rewinds only at the very end, and only when no explicit from or to is pending, since those
    // set the range themselves.
    if (m_autoRewind && !m_pendingFrom && !m_pendingTo && Position() == Length())
        Rewind();
    PlayOrRecord(MCI_PLAY);
}

void TKemMedia::StartRecording()
{
    CheckOpen();
    PlayOrRecord(MCI_RECORD);
}

void TKemMedia::Stop()
{
    CheckOpen();
    MCI_GENERIC_PARMS parms;
    parms.dwCallback = this;
    Send(MCI_STOP, WaitFamilyFlags(), &parms);
}

void TKemMedia::PauseOnly()
{
    CheckOpen();
    MCI_GENERIC_PARMS parms;
    parms.dwCallback = this;
    Send(MCI_PAUSE, WaitFamilyFlags(), &parms);
}

void TKemMedia::Resume()
{
    CheckOpen();
    // The pending options are read without clearing them, so the fallback Play still finds them if
    // the resume fails; they are cleared only on success. Notify is on unless explicitly turned
    // off, and wait only when explicitly turned on.
    std::uint32_t flags = (m_pendingNotify && !*m_pendingNotify) ? 0 : MCI_NOTIFY;
    if (m_pendingWait && *m_pendingWait)
        flags |= MCI_WAIT;
    MCI_GENERIC_PARMS parms;
    parms.dwCallback = this;
    if (Send(MCI_RESUME, flags, &parms) == 0) {
        m_pendingNotify.reset();
        m_pendingWait.reset();
    } else {
        // A device that cannot resume is asked to play instead.
        Play();
    }
}

void TKemMedia::Pause()
{
    CheckOpen();
    // Toggles: playing pauses and paused resumes; any other mode does nothing.
    switch (Mode()) {
    case dmPlaying:
        PauseOnly();
        break;
    case dmPaused:
        Resume();
        break;
    default:
        break;
    }
}

void TKemMedia::Rewind()
{
    CheckOpen();
    MCI_SEEK_PARMS parms;
    // Rewind neither consumes pending options nor records its error, so a following Play still
    // gets the pending options.
    Send(MCI_SEEK, MCI_WAIT | MCI_SEEK_TO_START, &parms, false);
}

void TKemMedia::SeekTo(std::uint32_t flags, std::uint32_t to)
{
    // No CheckOpen here; each caller checks first.
    MCI_SEEK_PARMS parms;
    parms.dwCallback = this;
    parms.dwTo = to;
    Send(MCI_SEEK, flags, &parms);
}

void TKemMedia::Next()
{
    CheckOpen();
    // The flags are read first, so a pending wait or notify is consumed even on the playing path,
    // where Play then uses its own defaults.
    const std::uint32_t flags = WaitFamilyFlags();
    // Without TMSF there are no tracks, so Next seeks to the end.
    if (TimeFormat() != MCI_FORMAT_TMSF) {
        SeekTo(flags | MCI_SEEK_TO_END, 0);
        return;
    }
    const std::uint8_t track = MCI_TMSF_TRACK(std::uint32_t(Position()));
    // Example: on track 3 of 5 the target is the start of track 4; on the last track it is the
    // start of that same track.
    const std::int32_t target = track == Tracks() ? TrackPosition(track) : TrackPosition(track + 1);
    // While playing, the move restarts playback from the target instead of seeking, and the
    // current button becomes Play.
    if (Mode() == dmPlaying) {
        SetPlayFrom(std::uint32_t(target));
        Play();
        m_currentButton = btPlay;
        return;
    }
    SeekTo(flags | MCI_TO, std::uint32_t(target));
}

void TKemMedia::Previous()
{
    CheckOpen();
    const std::uint32_t flags = WaitFamilyFlags();
    if (TimeFormat() != MCI_FORMAT_TMSF) {
        SeekTo(flags | MCI_SEEK_TO_START, 0);
        return;
    }
    const auto current = std::uint32_t(Position());
    const std::uint8_t track = MCI_TMSF_TRACK(current);
    const auto start = std::uint32_t(TrackPosition(track));
    // Within the first second of a track (frames ignored) means the track before.
    const bool atStart = track != 1 && MCI_TMSF_MINUTE(current) == MCI_TMSF_MINUTE(start) &&
                         MCI_TMSF_SECOND(current) == MCI_TMSF_SECOND(start);
    // Example: at 3:00:02:10, with track 3 starting at 3:00:02:00, the target is the start of
    // track 2; at 3:00:05:00 it is the start of track 3. On track 1 the target is that track's own
    // start.
    const std::uint32_t target = atStart ? std::uint32_t(TrackPosition(track - 1)) : start;
    if (Mode() == dmPlaying) {
        SetPlayFrom(target);
        Play();
        m_currentButton = btPlay;
        return;
    }
    SeekTo(flags | MCI_TO, target);
}

void TKemMedia::StepBy(bool reverse)
{
    CheckOpen();
    // Stepping is only tried on a device with video.
    if (!m_hasVideo)
        return;
    // Auto-rewind applies only to forward steps taken at the end.
    if (!reverse && m_autoRewind && Position() == Length())
        Rewind();
    std::uint32_t flags = WaitFamilyFlags() | MCI_ANIM_STEP_FRAMES;
    if (reverse)
        flags |= MCI_ANIM_STEP_REVERSE;
    MCI_ANIM_STEP_PARMS parms;
    parms.dwCallback = this;
    parms.dwFrames = std::uint32_t(m_stepFrames);
    Send(MCI_STEP, flags, &parms);
}

void TKemMedia::Step()
{
    StepBy(false);
}

void TKemMedia::Back()
{
    StepBy(true);
}

void TKemMedia::Eject()
{
    CheckOpen();
    // A device that cannot eject ignores the request without an error.
    if (!m_canEject)
        return;
    MCI_SET_PARMS parms;
    parms.dwCallback = this;
    Send(MCI_SET, WaitFamilyFlags() | MCI_SET_DOOR_OPEN, &parms);
}

std::int32_t TKemMedia::Position()
{
    // No CheckOpen here; a failed read gives 0.
    return std::int32_t(StatusRead(MCI_STATUS_POSITION, true));
}

void TKemMedia::SetPosition(std::int32_t value)
{
    CheckOpen();
    SeekTo(WaitFamilyFlags() | MCI_TO, std::uint32_t(value));
}

std::int32_t TKemMedia::Length()
{
    CheckOpen();
    return std::int32_t(StatusRead(MCI_STATUS_LENGTH, true));
}

std::int32_t TKemMedia::Tracks()
{
    CheckOpen();
    return std::int32_t(StatusRead(MCI_STATUS_NUMBER_OF_TRACKS, true));
}

std::int32_t TKemMedia::TrackPosition(std::int32_t track)
{
    // Per-track reads are not recorded, so Next and Previous leave m_errorCode to the commands
    // they send after them.
    return std::int32_t(StatusRead(MCI_STATUS_POSITION, false, nullptr, std::uint32_t(track)));
}

TDeviceMode TKemMedia::Mode()
{
    MCIERROR result = 0;
    const std::uint32_t value = StatusRead(MCI_STATUS_MODE, true, &result);
    // Both the send result and the value go to DeviceModeFromMci, so a failed read is told apart
    // from a mode the device reports.
    return DeviceModeFromMci(result, value);
}

std::uint8_t TKemMedia::TimeFormat()
{
    CheckOpen();
    return std::uint8_t(StatusRead(MCI_STATUS_TIME_FORMAT, true));
}

void TKemMedia::SetTimeFormat(std::uint32_t value)
{
    MCI_SET_PARMS parms;
    parms.dwCallback = this;
    parms.dwTimeFormat = value;
    // Always notifies and never waits, and leaves any pending options in place.
    Send(MCI_SET, MCI_NOTIFY | MCI_SET_TIME_FORMAT, &parms);
}

void TKemMedia::SetPlayFrom(std::uint32_t position)
{
    // Held until the next play or record consumes it.
    m_pendingFrom = position;
}

void TKemMedia::SetPlayTo(std::uint32_t position)
{
    m_pendingTo = position;
}

void TKemMedia::SetPendingWait(bool wait)
{
    m_pendingWait = wait;
}

void TKemMedia::SetPendingNotify(bool notify)
{
    m_pendingNotify = notify;
}

void TKemMedia::SetDisplay(QWidget *display)
{
    // With an open video device, the video is redirected to the widget's native window, and if MCI
    // refuses, no display is kept. Otherwise the widget is only remembered for AttachDisplay at
    // the next Open.
    if (display && m_deviceOpen && m_hasVideo) {
        MCI_ANIM_WINDOW_PARMS parms;
        parms.hWnd = MciWindowHandle(display->winId());
        const bool ok = Send(MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &parms) == 0;
        WatchDisplay(ok ? display : nullptr);
        return;
    }
    WatchDisplay(display);
}

void TKemMedia::WatchDisplay(QWidget *display)
{
    // Nothing to do when the same widget is already watched, or when there was no display before
    // and none is given now.
    if (display == m_display && (display == nullptr || m_displayWatch))
        return;
    // The old connection is removed first, so at most one watch exists.
    QObject::disconnect(m_displayWatch);
    m_display = display;
    // Watched whatever the device was told, so that Display never dangles.
    if (display)
        m_displayWatch = connect(display, &QObject::destroyed, this,
                                 [this](QObject *object) { DisplayDestroyed(object); });
}

void TKemMedia::DisplayDestroyed(QObject *object)
{
    // A signal from a widget that is no longer the display is ignored.
    if (object != m_display)
        return;
    if (m_deviceOpen)
        RestoreDefaultWindow();
    QObject::disconnect(m_displayWatch);
    m_display = nullptr;
}

void TKemMedia::RestoreDefaultWindow()
{
    if (!m_hasVideo)
        return;
    MCI_ANIM_WINDOW_PARMS parms;
    // Window handle 0 hands the video back to the device's default window.
    parms.hWnd = 0;
    Send(MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &parms);
}

QRect TKemMedia::DisplayRect()
{
    // An empty rect while nothing is open or the device has no video.
    if (!m_deviceOpen || !m_hasVideo)
        return {};
    MCI_ANIM_RECT_PARMS parms;
    Send(MCI_WHERE, MCI_ANIM_WHERE_DESTINATION, &parms);
    // right and bottom hold the width and height, and go back as such.
    return QRect(parms.rc.left, parms.rc.top, parms.rc.right, parms.rc.bottom);
}

void TKemMedia::SetDisplayRect(const QRect &rect)
{
    if (!m_deviceOpen || !m_hasVideo)
        return;
    MCI_ANIM_RECT_PARMS parms;
    parms.rc.left = rect.left();
    parms.rc.top = rect.top();
    // Example: a rect at 10,20 sized 0 by 0 places the video at 10,20 with the size read at open.
    if (rect.width() == 0 && rect.height() == 0) {
        // Zero size: the video at the size remembered at open.
        parms.rc.right = m_displayWidth;
        parms.rc.bottom = m_displayHeight;
    } else {
        // The size goes into right and bottom, as the device reads them.
        parms.rc.right = rect.width();
        parms.rc.bottom = rect.height();
    }
    Send(MCI_PUT, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION, &parms);
}

void TKemMedia::SetAutoEnable(bool value)
{
    if (value == m_autoEnable)
        return;
    m_autoEnable = value;
    // Turning the option on reapplies the automatic set; turning it off reapplies the stored
    // EnabledButtons.
    if (value)
        ApplyAutoButtons();
    else
        SetEnabledButtons(m_enabledButtons);
}

void TKemMedia::SetVisibleButtons(TButtonSet buttons)
{
    m_visibleButtons = buttons;
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].Visible = buttons.contains(TMPBtnType(i));
    // While updating, only the button width is recomputed for the current width; otherwise the bar
    // is resized to fit.
    if (m_updating) {
        m_buttonWidth = mediabar::ButtonWidthFor(width(), VisibleButtonCount());
        update();
    } else {
        AdjustWidth();
    }
}

void TKemMedia::SetEnabledButtons(TButtonSet buttons)
{
    m_enabledButtons = buttons;
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].Enabled = buttons.contains(TMPBtnType(i));
    update();
}

void TKemMedia::SetColoredButtons(TButtonSet buttons)
{
    m_coloredButtons = buttons;
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].Colored = buttons.contains(TMPBtnType(i));
    update();
}

void TKemMedia::ApplyAutoButtons()
{
    // Only sets the flags and repaints; m_autoButtons must already hold the wanted set.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].AutoEnabled = m_autoButtons.contains(TMPBtnType(i));
    update();
}

void TKemMedia::UpdateAutoButtons(TMPBtnType button)
{
    auto addPlayable = [this] {
        if (m_canPlay)
            m_autoButtons.insert(btPlay);
        if (m_canRecord)
            m_autoButtons.insert(btRecord);
    };
    // After Play or Record, Pause and Stop are offered instead. After Pause, Play and Record
    // return by capability while Pause and Stop stay. Any other button restores Play and Record
    // and removes Pause and Stop. The caller applies the result with ApplyAutoButtons.
    switch (button) {
    case btPlay:
    case btRecord:
        m_autoButtons.remove(btPlay).remove(btRecord).insert(btPause).insert(btStop);
        break;
    case btPause:
        addPlayable();
        break;
    case btStop:
    case btNext:
    case btPrev:
    case btStep:
    case btBack:
    case btEject:
        addPlayable();
        m_autoButtons.remove(btPause).remove(btStop);
        break;
    }
}

void TKemMedia::FireClick(TMPBtnType button, bool &DoDefault)
{
    // DoDefault is passed by reference, so a directly connected slot can clear it before the
    // default action.
    emit OnClick(this, button, DoDefault);
}

void TKemMedia::FirePostClick(TMPBtnType button)
{
    emit OnPostClick(this, button);
}

void TKemMedia::FireNotify()
{
    emit OnNotify(this);
}

void TKemMedia::customEvent(QEvent *event)
{
    // Notices posted as MciNotifyEvent are handled here; other custom events go to the base class.
    if (event->type() == MciNotifyEvent::eventType()) {
        Notified(static_cast<const MciNotifyEvent &>(*event));
        return;
    }
    QWidget::customEvent(event);
}

void TKemMedia::Notified(const MciNotifyEvent &event)
{
    // When AutoEnable is on and the device has stopped, Play and Record are offered again by
    // capability, and Pause and Stop are dropped.
    if (m_autoEnable && Mode() == dmStopped) {
        if (m_canPlay)
            m_autoButtons.insert(btPlay);
        if (m_canRecord)
            m_autoButtons.insert(btRecord);
        m_autoButtons.remove(btPause).remove(btStop);
        ApplyAutoButtons();
    }
    // Unknown codes leave the previous result in place; OnNotify fires in every case.
    switch (event.wParam) {
    case MCI_NOTIFY_SUCCESSFUL:
        m_notifyResult = nrSuccessful;
        break;
    case MCI_NOTIFY_SUPERSEDED:
        m_notifyResult = nrSuperseded;
        break;
    case MCI_NOTIFY_ABORTED:
        m_notifyResult = nrAborted;
        break;
    case MCI_NOTIFY_FAILURE:
        m_notifyResult = nrFailure;
        break;
    default:
        break;
    }
    FireNotify();
}
