#include "mcistring.h"

#include "mci.h"
#include "mcilog.h"
#include "platform/drives/drives.h"

#include <algorithm>

namespace mci {

QList<QByteArray> SplitCommandString(const char *command)
{
    QList<QByteArray> words;
    for (const QByteArray &w : QByteArray(command).simplified().split(' '))
        if (!w.isEmpty())
            words << w.toLower();
    return words;
}

namespace {

// "set cdaudio door open|closed": the tray of the first real optical drive.
MCIERROR setCdAudio(const QList<QByteArray> &args)
{
    if (args.isEmpty() || args[0] != "door")
        return args.isEmpty() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    if (args.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    if (args.size() > 2 && !(args.size() == 3 && args[2] == "wait"))
        return MCIERR_UNRECOGNIZED_KEYWORD;
    const char drive = drives::TrayDrive();
    if (args[1] == "open") {
        if (drive)
            drives::OpenTray(drive);
    } else if (args[1] == "closed") {
        if (drive)
            drives::CloseTray(drive);
    } else {
        return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    return 0;
}

// "set DEVICE audio all|left|right on|off", sent to each device named: the
// first error is answered, but every device is still asked. Sent to "all",
// the choice also holds for the devices opened later.
MCIERROR setAudio(const std::vector<MCIDEVICEID> &devices, const QList<QByteArray> &args, bool all)
{
    if (args.isEmpty() || args[0] != "audio")
        return args.isEmpty() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    if (args.size() < 3)
        return MCIERR_MISSING_PARAMETER;
    if (args.size() > 4 || (args.size() == 4 && args[3] != "wait"))
        return MCIERR_UNRECOGNIZED_KEYWORD;
    MCI_SET_PARMS parms;
    if (args[1] == "all")
        parms.dwAudio = MCI_SET_AUDIO_ALL;
    else if (args[1] == "left")
        parms.dwAudio = MCI_SET_AUDIO_LEFT;
    else if (args[1] == "right")
        parms.dwAudio = MCI_SET_AUDIO_RIGHT;
    else
        return MCIERR_UNRECOGNIZED_KEYWORD;
    std::uint32_t flags = MCI_SET_AUDIO;
    if (args[2] == "on")
        flags |= MCI_SET_ON;
    else if (args[2] == "off")
        flags |= MCI_SET_OFF;
    else
        return MCIERR_UNRECOGNIZED_KEYWORD;
    if (all) {
        AudioChannels later = channelsForNewDevices();
        const bool on = flags & MCI_SET_ON;
        if (parms.dwAudio != MCI_SET_AUDIO_RIGHT)
            later.left = on;
        if (parms.dwAudio != MCI_SET_AUDIO_LEFT)
            later.right = on;
        setChannelsForNewDevices(later);
    }
    MCIERROR first = 0;
    for (MCIDEVICEID id : devices) {
        MCI_SET_PARMS p = parms;
        const MCIERROR e = mciSendCommand(id, MCI_SET, flags, &p);
        if (!first)
            first = e;
    }
    return first;
}

MCIERROR run(const QList<QByteArray> &words)
{
    if (words.isEmpty())
        return MCIERR_UNRECOGNIZED_COMMAND;
    if (words[0] != "set")
        return MCIERR_UNRECOGNIZED_COMMAND;
    if (words.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    const QList<QByteArray> args = words.mid(2);
    if (words[1] == "cdaudio")
        return setCdAudio(args);
    if (words[1] == "all")
        return setAudio(openDeviceIds(), args, true);
    // A single device carries no name of its own: it is named by its device
    // identifier, as the open answered it.
    bool number = false;
    const ushort id = words[1].toUShort(&number); // out of range is no number
    const std::vector<MCIDEVICEID> open = openDeviceIds();
    if (number && id != 0 && std::find(open.begin(), open.end(), MCIDEVICEID(id)) != open.end())
        return setAudio({MCIDEVICEID(id)}, args, false);
    return MCIERR_INVALID_DEVICE_NAME;
}

} // namespace
} // namespace mci

MCIERROR mciSendString(const char *command, std::string *ret, MciCallback callback)
{
    Q_UNUSED(callback);
    if (ret)
        ret->clear();
    const MCIERROR result =
        command ? mci::run(mci::SplitCommandString(command)) : MCIERR_NULL_PARAMETER_BLOCK;
    qCDebug(lcMci).noquote() << "string" << (command ? command : "(null)") << "->" << result;
    return result;
}
