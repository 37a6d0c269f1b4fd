// A window stand-in that keeps the outcome of every media notification it is
// sent, in order (MCI_NOTIFY_SUCCESSFUL, _SUPERSEDED, _ABORTED, _FAILURE).
#pragma once

#include "platform/mci/mci.h"

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <vector>

namespace testmci {

class NotifySink : public QObject
{
public:
    std::vector<std::uint32_t> outcomes;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != MciNotifyEvent::eventType())
            return QObject::event(e);
        outcomes.push_back(static_cast<MciNotifyEvent *>(e)->wParam);
        return true;
    }
};

} // namespace testmci
