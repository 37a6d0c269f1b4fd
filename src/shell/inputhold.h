// While it lives, input from the user reaches only the widgets it lets
// through: the rest is dropped, so that no second command starts while the
// program waits inside a first one. A screen reader's presses are held the
// same way.
#pragma once

#include "packs/accessible.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace shell {

class InputHold final : public QObject
{
public:
    // Told of each key pressed while the hold lives, wherever it was typed;
    // the key goes no further.
    using KeyHandler = std::function<void(const QKeyEvent &)>;
    // Input to open (and to its children) still gets through.
    explicit InputHold(QWidget *open, KeyHandler keys = {});
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // Whether input to w gets through.
    bool Allows(const QWidget *w) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_open;
    KeyHandler m_keys;
    packs::InputGate m_outerGate;
};

} // namespace shell
