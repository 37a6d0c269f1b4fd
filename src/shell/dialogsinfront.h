// Every dialog and message box the program opens comes up in front of the
// program's own windows, topmost ones included, and takes the keyboard; when
// it closes, the window that had the keyboard before gets it back.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace shell {

class DialogsInFront final : public QObject
{
public:
    // Watches every window of the application while it lives.
    DialogsInFront();
    ~DialogsInFront() override;
    DialogsInFront(const DialogsInFront &) = delete;
    DialogsInFront &operator=(const DialogsInFront &) = delete;

    // The window a dialog opening now belongs to: the window with the
    // keyboard, unless a topmost window of the program would cover it; then
    // that topmost window. Null when no window of the program is shown.
    static QWidget *OwnerFor(const QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Opening(QWidget *dialog);
    void Closing(QWidget *dialog);

    // The window that had the keyboard when each open dialog came up.
    QHash<QWidget *, QPointer<QWidget>> m_returnTo;
};

} // namespace shell
