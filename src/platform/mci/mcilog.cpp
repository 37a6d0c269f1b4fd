/*
 * Renders command records as text and writes the open, dropped-frames and cued-start lines under
 * lcMci. The fixed words come from mci::logline, which programs outside the player parse, so the
 * lines are built around those constants.
 */
#include "mcilog.h"

#include "mci.h"

namespace mci {

QString describeMembers(std::uint32_t command, std::uint32_t flags, const void *parms)
{
    // A null record is reported instead of dereferenced; an unknown command gives an empty string.
    if (!parms)
        return QStringLiteral("(no record)");
    QString s;
    switch (command) {
    case MCI_PLAY:
    case MCI_RECORD: {
        // MCI_RECORD_PARMS is an alias of MCI_PLAY_PARMS, so both commands read the same record.
        auto p = static_cast<const MCI_PLAY_PARMS *>(parms);
        if (flags & MCI_FROM)
            s += QStringLiteral("from=%1 ").arg(p->dwFrom);
        if (flags & MCI_TO)
            s += QStringLiteral("to=%1 ").arg(p->dwTo);
        break;
    }
    case MCI_SEEK:
        if (flags & MCI_TO)
            s += QStringLiteral("to=%1 ").arg(static_cast<const MCI_SEEK_PARMS *>(parms)->dwTo);
        break;
    case MCI_STATUS: {
        auto p = static_cast<const MCI_STATUS_PARMS *>(parms);
        s += QStringLiteral("item=%1 ").arg(p->dwItem);
        if (flags & MCI_TRACK)
            s += QStringLiteral("track=%1 ").arg(p->dwTrack);
        // dwReturn is the out member, so whether it holds an answer yet depends on when this is
        // called.
        s += QStringLiteral("return=%1 ").arg(p->dwReturn);
        break;
    }
    case MCI_GETDEVCAPS: {
        auto p = static_cast<const MCI_GETDEVCAPS_PARMS *>(parms);
        s += QStringLiteral("item=%1 return=%2 ").arg(p->dwItem).arg(p->dwReturn);
        break;
    }
    case MCI_SET: {
        auto p = static_cast<const MCI_SET_PARMS *>(parms);
        if (flags & MCI_SET_TIME_FORMAT)
            s += QStringLiteral("timeformat=%1 ").arg(p->dwTimeFormat);
        if (flags & MCI_SET_AUDIO)
            s += QStringLiteral("audio=%1 ").arg(p->dwAudio);
        break;
    }
    case MCI_STEP:
        s += QStringLiteral("frames=%1 ")
                 .arg(static_cast<const MCI_ANIM_STEP_PARMS *>(parms)->dwFrames);
        break;
    case MCI_WINDOW:
        // The handle is widened to quint64 and printed in hex: 0x1a00005 gives "hwnd=0x1a00005".
        s += QStringLiteral("hwnd=0x%1 ")
                 .arg(quint64(static_cast<const MCI_ANIM_WINDOW_PARMS *>(parms)->hWnd), 0, 16);
        break;
    case MCI_PUT:
    case MCI_WHERE: {
        // For put and where, right and bottom carry width and height, so {10,20,320,240} is shown
        // as is: "rect=(10,20,320,240)".
        auto r = static_cast<const MCI_ANIM_RECT_PARMS *>(parms)->rc;
        s +=
            QStringLiteral("rect=(%1,%2,%3,%4) ").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
        break;
    }
    default:
        break;
    }
    // Each member ends in a space, dropped here: play from 0 to 5000 gives "from=0 to=5000".
    return s.trimmed();
}

void logOpenBegins(const MCI_OPEN_PARMS &p)
{
    qCDebug(lcMci) << logline::kOpening << p.lpstrElementName;
}

void logOpenEnded(std::uint32_t flags, const MCI_OPEN_PARMS &p, MCIERROR result)
{
    // Qt::dec after the flags keeps the id and result in decimal.
    qCDebug(lcMci).nospace() << logline::kOpenFlags << "0x" << Qt::hex << flags << Qt::dec
                             << " type=" << p.lpstrDeviceType << " element=" << p.lpstrElementName
                             << " -> id=" << p.wDeviceID << " result=" << result;
}

void logFramesDropped(MCIDEVICEID device, std::int64_t frames)
{
    qCInfo(lcMci) << "device" << device << logline::kFramesDropped << frames;
}

void logCuedStarts(MCIDEVICEID device, const QString &element)
{
    qCDebug(lcMci).noquote() << "device" << device << logline::kCuedStarts << element;
}

} // namespace mci
