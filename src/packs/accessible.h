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

// Containers that only decorate (a bevel drawn round other controls, an
// unnamed frame) are left out of what screen readers walk: their children are
// read as children of the nearest container that is not one. A layer that
// builds such containers adds a test that knows them; a widget is one when any
// test says so. What such a container holds must be our own controls, labels
// or frames, whose interfaces skip it on the way up.
using DecorationTest = bool (*)(const QWidget *widget);
void AddDecorationTest(DecorationTest test);
bool IsDecoration(const QWidget *widget);

// A widget's interface with decorations left out both ways: its children
// include those of a decoration in its place, and its parent is the nearest
// ancestor that is not a decoration.
class FlatAccessible : public QAccessibleWidget
{
public:
    FlatAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
};

// A control of ours as screen readers see it: named as AccessibleName says
// (its caption last), described only by what was set as its description (the
// hint is already the name).
class NamedAccessible : public FlatAccessible
{
public:
    NamedAccessible(QWidget *widget, QAccessible::Role role) : FlatAccessible(widget, role) {}

    QString text(QAccessible::Text t) const override;

protected:
    virtual QString caption() const { return {}; }
};

} // namespace packs
