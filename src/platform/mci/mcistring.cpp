#include "mcistring.h"

#include "mci.h"
#include "mcilog.h"
#include "platform/drives/drives.h"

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

// "set cdaudio door open|closed": the tray of the first optical drive.
MCIERROR setCdAudio(const QList<QByteArray> &args)
{
    if (args.isEmpty() || args[0] != "door")
        return args.isEmpty() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    if (args.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    if (args.size() > 2 && !(args.size() == 3 && args[2] == "wait"))
        return MCIERR_UNRECOGNIZED_KEYWORD;
    const char drive = drives::FirstOpticalDrive();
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
