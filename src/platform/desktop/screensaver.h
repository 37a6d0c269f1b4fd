// Keeps the screensaver and display blanking away while a video plays:
// through the desktop's screensaver service (org.freedesktop.ScreenSaver), or
// the desktop portal's Inhibit where there is none. Calls never wait: a
// service that is missing is skipped without a word.
#pragma once

#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace screensaver {

class Inhibitor final : public QObject
{
    Q_OBJECT
public:
    // `reason` is what the desktop may show the user.
    explicit Inhibitor(QString application, QString reason, QObject *parent = nullptr);
    // Lets go of an inhibit still held.
    ~Inhibitor() override;

    // Takes the inhibit or lets go of it; asking for what was last asked for
    // does nothing.
    void SetInhibited(bool on);
    bool Inhibited() const { return m_wanted; }

private:
    void Take();
    void TakeThroughPortal();
    void Release(int timeoutMs = -1);
    void OnTaken(QDBusPendingCallWatcher *call, bool portal);

    QString m_application;
    QString m_reason;
    bool m_wanted = false;
    bool m_pending = false; // an inhibit call is on its way
    // What is held: a cookie of the screensaver service or a portal request.
    bool m_holding = false;
    uint m_cookie = 0;
    QString m_portalRequest;
};

} // namespace screensaver
