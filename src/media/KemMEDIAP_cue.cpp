// TKemMedia's cue: the file that follows the open medium without a break.
#include "KemMEDIAP.h"

namespace {

// The cue's notifications come apart from the play's, which go to the
// component itself.
class CueListener final : public QObject
{
public:
    CueListener(TKemMedia *media, std::function<void(const MciNotifyEvent &)> handler)
        : QObject(media), m_handler(std::move(handler))
    {}

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == MciNotifyEvent::eventType())
            m_handler(static_cast<const MciNotifyEvent &>(*event));
    }

private:
    std::function<void(const MciNotifyEvent &)> m_handler;
};

TNotifyResult resultOf(std::uint32_t outcome)
{
    switch (outcome) {
    case MCI_NOTIFY_SUCCESSFUL:
        return nrSuccessful;
    case MCI_NOTIFY_SUPERSEDED:
        return nrSuperseded;
    case MCI_NOTIFY_ABORTED:
        return nrAborted;
    default:
        return nrFailure;
    }
}

} // namespace

bool TKemMedia::CueNext(const QString &fileName)
{
    if (!m_deviceOpen)
        return false;
    if (!m_cueListener)
        m_cueListener =
            new CueListener(this, [this](const MciNotifyEvent &event) { CueNotified(event); });
    const QByteArray element = fileName.toUtf8();
    MCI_CUE_NEXT_PARMS parms;
    parms.dwCallback = m_cueListener;
    parms.lpstrElementName = element.constData();
    if (Send(MCI_CUE_NEXT, MCI_NOTIFY, &parms, false) != 0)
        return false;
    ++m_cuesOut;
    return true;
}

void TKemMedia::CancelCue()
{
    if (!m_deviceOpen || m_cuesOut == 0)
        return;
    MCI_CUE_NEXT_PARMS parms;
    parms.lpstrElementName = "";
    Send(MCI_CUE_NEXT, 0, &parms, false);
}

void TKemMedia::CueNotified(const MciNotifyEvent &event)
{
    // A cue of a device closed since is no news.
    if (!m_deviceOpen || event.lParam != m_deviceID || m_cuesOut == 0)
        return;
    // One replaced since: the later cue's end is still to come.
    if (--m_cuesOut > 0)
        return;
    const TNotifyResult result = resultOf(event.wParam);
    if (result == nrSuccessful) {
        // What the device now plays is another medium: read it as an open
        // does, and a picture it has goes where an opened one's would.
        m_stepFrames = Length() / 10;
        ReadCapabilities();
        AttachDisplay();
    }
    emit OnCueEnded(this, result);
}
