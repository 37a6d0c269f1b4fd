// While it lives, input from the user reaches only the widgets it lets
// through: the rest is dropped, so that no second command starts while the
// program waits inside a first one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace shell {

class InputHold final : public QObject
{
public:
    // Input to open (and to its children) still gets through.
    explicit InputHold(QWidget *open);
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_open;
};

} // namespace shell
