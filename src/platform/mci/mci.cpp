/*
 * mciSendCommand sends MCI_OPEN to openDevice, which asks the current factory for a driver, gives
 * it a free id, opens it and files it in a process-wide table. Every other command is looked up by
 * id in that table and run by the driver's command, which posts the success notification unless
 * the command finishes later. A successful MCI_CLOSE removes the device from the table. The
 * factory, the channels for new devices and the wait hook are process-wide settings.
 */
#include "mci.h"

#include "mcilog.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>
#include <map>

// Only warnings show by default; the per-command debug line below needs zantor.mci debug to be
// enabled by Qt's logging rules.
Q_LOGGING_CATEGORY(lcMci, "zantor.mci", QtWarningMsg)

namespace {

std::map<MCIDEVICEID, std::unique_ptr<mci::Driver>> &devices()
{
    static std::map<MCIDEVICEID, std::unique_ptr<mci::Driver>> table;
    return table;
}

mci::DriverFactory &currentFactory()
{
    static mci::DriverFactory factory = mci::defaultDriverFactory();
    return factory;
}

MCIDEVICEID nextFreeId()
{
    static MCIDEVICEID last = 0;
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        // Ids run from 1 to 0xFFFE and then wrap back to 1, skipping ids in use, so a closed id is
        // reused only after the counter has gone round. 0xFFFF tries reach every id, so 0 means
        // the table is full.
        last = last == 0xFFFE ? 1 : MCIDEVICEID(last + 1);
        if (!devices().count(last))
            return last;
    }
    return 0;
}

MCIERROR openDevice(std::uint32_t flags, MCI_OPEN_PARMS *p)
{
    if (!p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    mci::OpenRequest request;
    request.flags = flags;
    request.callback = p->dwCallback;
    request.channels = mci::channelsForNewDevices();
    if ((flags & MCI_OPEN_TYPE) && p->lpstrDeviceType)
        request.deviceType = p->lpstrDeviceType;
    if ((flags & MCI_OPEN_ELEMENT) && p->lpstrElementName)
        request.element = p->lpstrElementName;
    // Either flag alone is enough. A flag set with a null pointer passes this check and leaves
    // that field empty for the factory.
    if (!(flags & (MCI_OPEN_TYPE | MCI_OPEN_ELEMENT)))
        return MCIERR_MISSING_PARAMETER;

    MCIERROR error = 0;
    auto driver = currentFactory()(request, error);
    if (!driver)
        return error ? error : MCIERR_INVALID_DEVICE_NAME;
    // The id is set before open so the driver has it while opening. If open fails, the driver is
    // destroyed on return and the id stays free, since it never entered the table.
    const MCIDEVICEID id = nextFreeId();
    if (id == 0)
        return MCIERR_OUT_OF_MEMORY;
    driver->setDeviceId(id);
    if (MCIERROR e = driver->open(request))
        return e;
    p->wDeviceID = id;
    devices()[id] = std::move(driver);
    return 0;
}

} // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void *parms)
{
    MCIERROR result = 0;
    if (command == MCI_OPEN) {
        auto *open = static_cast<MCI_OPEN_PARMS *>(parms);
        if (open)
            mci::logOpenBegins(*open);
        result = openDevice(flags, open);
        if (open)
            mci::logOpenEnded(flags, *open, result);
        return result;
    }
    auto it = devices().find(device);
    if (it == devices().end()) {
        result = MCIERR_INVALID_DEVICE_ID;
    } else {
        result = it->second->command(command, flags, parms);
        // A close that succeeded ends the device; a refused one leaves it open.
        if (command == MCI_CLOSE && result == 0)
            devices().erase(it);
    }
    qCDebug(lcMci).nospace() << "device=" << device << " command=0x" << Qt::hex << command
                             << " flags=0x" << flags << Qt::dec << " "
                             << mci::describeMembers(command, flags, parms) << " result=" << result;
    return result;
}

QEvent::Type MciNotifyEvent::eventType()
{
    // Registered on first use, so every notify event in a run shares one type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace mci {

void postNotify(MciCallback callback, std::uint32_t outcome, MCIDEVICEID device)
{
    if (!callback)
        return;
    qCDebug(lcMci) << "notify device" << device << "outcome" << outcome;
    QCoreApplication::postEvent(callback, new MciNotifyEvent(outcome, device));
}

MCIERROR Driver::command(std::uint32_t command, std::uint32_t flags, void *parms)
{
    if (!parms)
        return MCIERR_NULL_PARAMETER_BLOCK;
    const MCIERROR result = run(command, flags, parms);
    // Play, resume and cue next post their own notification when they end. Every other command is
    // notified here, and only on success.
    if (result == 0 && (flags & MCI_NOTIFY) && !finishesLater(command))
        postNotify(static_cast<MCI_GENERIC_PARMS *>(parms)->dwCallback, MCI_NOTIFY_SUCCESSFUL,
                   m_id);
    return result;
}

bool Driver::finishesLater(std::uint32_t command) const
{
    return command == MCI_PLAY || command == MCI_RESUME || command == MCI_CUE_NEXT;
}

void setDriverFactory(DriverFactory factory)
{
    currentFactory() = std::move(factory);
}

ScopedDriverFactory::ScopedDriverFactory(DriverFactory factory)
{
    setDriverFactory(std::move(factory));
}

ScopedDriverFactory::~ScopedDriverFactory()
{
    // Devices made by the replaced factory must not outlive it.
    devices().clear();
    // This restores the default factory, not whichever factory was current before the scope began.
    setDriverFactory(defaultDriverFactory());
}

int openDeviceCount()
{
    return int(devices().size());
}

std::vector<MCIDEVICEID> openDeviceIds()
{
    std::vector<MCIDEVICEID> ids;
    for (const auto &entry : devices())
        ids.push_back(entry.first);
    return ids;
}

Driver *openDriver(MCIDEVICEID id)
{
    const auto it = devices().find(id);
    return it == devices().end() ? nullptr : it->second.get();
}

namespace {
AudioChannels &newDeviceChannels()
{
    static AudioChannels channels;
    return channels;
}
} // namespace

AudioChannels channelsForNewDevices()
{
    return newDeviceChannels();
}

void setChannelsForNewDevices(AudioChannels channels)
{
    newDeviceChannels() = channels;
}

namespace {
WaitHook &waitHook()
{
    static WaitHook hook;
    return hook;
}
} // namespace

void setWaitHook(WaitHook hook)
{
    waitHook() = std::move(hook);
}

bool keepWaiting()
{
    // A copy: the hook may replace itself while it runs.
    const WaitHook hook = waitHook();
    // With no hook, waiting goes on; otherwise the hook's answer decides.
    return !hook || hook();
}

} // namespace mci
