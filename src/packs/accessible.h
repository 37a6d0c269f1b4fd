// What screen readers see of the packs' controls: the accessible interfaces
// of the slider, the seven-segment display, the label and the push button.
#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <functional>

class QWidget;

namespace packs {

// Installs the interfaces' factory; a second call changes nothing. Interfaces
// made before it (Qt's generic ones) stay as they are, so call it before the
// first window is built.
void InstallAccessible();

// A control's name for screen readers: its accessible name, else its hint
// (tooltip), else its caption without the accelerator mark.
QString AccessibleName(const QWidget *widget, const QString &caption = {});

// The caption as read: "&" marks dropped, "&&" read as "&".
QString StripAccelerator(const QString &caption);

// Whether a screen reader's action on widget is taken now, as a click on it
// would be: not while a modal window other than its own is up, nor where the
// program's hold on input (SetInputGate) drops a click.
bool TakesInput(const QWidget *widget);

// The program's hold on input while it waits inside a command: says whether
// input to a widget gets through. An empty gate lets everything through.
using InputGate = std::function<bool(const QWidget *)>;
// Sets the gate and returns the one it replaces.
InputGate SetInputGate(InputGate gate);

// A control of ours as screen readers see it: named as AccessibleName says
// (its caption last), described only by what was set as its description (the
// hint is already the name).
class NamedAccessible : public QAccessibleWidget
{
public:
    NamedAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override;

protected:
    virtual QString caption() const { return {}; }
};

} // namespace packs
