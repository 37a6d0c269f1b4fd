/*
 * Supplies the interfaces through which screen readers read and drive the packs' controls, plus
 * the shared rules they keep. A process-wide input gate and the modal check in TakesInput decide
 * whether an action a reader sends gets through, as a click would. Decoration tests added by other
 * layers mark containers that FlatAccessible cuts out of the tree: their children are listed in
 * their place, recomputed on every query, and parents skip them going up. The factory maps class
 * names to these interfaces and claims Qt's own labels, frames and plain widgets only when a
 * decoration is involved.
 */
#include "accessible.h"

#include "aalabel.h"
#include "lbbutton.h"
#include "lcddisplay.h"
#include "slider.h"

#include <QApplication>
#include <QFocusFrame>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace packs {

namespace {
InputGate &inputGate()
{
    // A function-local static, so the gate exists before any caller asks for it and is shared by
    // all of them.
    static InputGate gate;
    return gate;
}
} // namespace

InputGate SetInputGate(InputGate gate)
{
    // std::exchange stores the new gate and returns the old one, so a caller can put it back when
    // its wait ends.
    return std::exchange(inputGate(), std::move(gate));
}

bool TakesInput(const QWidget *widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    // A modal window blocks every window but itself and those it owns.
    if (const QWidget *modal = QApplication::activeModalWidget()) {
        // Climbing parents from the widget must reach the modal window. Reaching the top without
        // it means the widget sits in another window, which the modal one blocks.
        const QWidget *w = widget;
        while (w && w != modal)
            w = w->parentWidget();
        if (!w)
            return false;
    }
    const InputGate &gate = inputGate();
    return !gate || gate(widget);
}

namespace {

std::vector<DecorationTest> &decorationTests()
{
    static std::vector<DecorationTest> tests;
    return tests;
}

// The child widgets Qt's own interfaces list: windows, menus, focus frames
// and the few helper widgets Qt keeps out are not children to a reader.
QList<QWidget *> readerChildWidgets(const QWidget *widget)
{
    QList<QWidget *> widgets;
    // Only direct widget children, in Qt's child order, which becomes the order a reader gets.
    for (QObject *o : widget->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || qobject_cast<QMenu *>(w) || qobject_cast<QFocusFrame *>(w))
            continue;
        const QString name = w->objectName();
        if (name == QLatin1String("qt_rubberband") || name == QLatin1String("qt_spinbox_lineedit"))
            continue;
        widgets << w;
    }
    return widgets;
}

// The children a reader sees: a decoration's own children in its place.
void appendFlatChildren(const QWidget *widget, QList<QWidget *> &out, int depth = 0)
{
    for (QWidget *w : readerChildWidgets(widget)) {
        // Depth is capped at 32; below that, a decoration is listed as an ordinary child instead
        // of being opened.
        if (depth < 32 && IsDecoration(w))
            appendFlatChildren(w, out, depth + 1);
        else
            out << w;
    }
}

QList<QWidget *> flatChildren(const QWidget *widget)
{
    // Rebuilt on every call, so childCount, child and indexOfChild see the same order and never a
    // stale list.
    QList<QWidget *> out;
    if (widget)
        appendFlatChildren(widget, out);
    return out;
}

} // namespace

void AddDecorationTest(DecorationTest test)
{
    auto &tests = decorationTests();
    // A null test or one added twice is ignored, so each test runs once per query.
    if (test && std::find(tests.begin(), tests.end(), test) == tests.end())
        tests.push_back(test);
}

bool IsDecoration(const QWidget *widget)
{
    // A window is never a decoration, so flattening stops at window borders.
    if (!widget || widget->isWindow())
        return false;
    for (DecorationTest test : decorationTests())
        if (test(widget))
            return true;
    return false;
}

QAccessibleInterface *FlatAccessible::parent() const
{
    const QWidget *w = widget();
    if (!w || w->isWindow() || !w->parentWidget())
        return QAccessibleWidget::parent();
    QWidget *up = w->parentWidget();
    // Climbs past decorations but stops at one with no parent widget, which is then returned as
    // the parent.
    while (IsDecoration(up) && up->parentWidget())
        up = up->parentWidget();
    return QAccessible::queryAccessibleInterface(up);
}

int FlatAccessible::childCount() const
{
    return int(flatChildren(widget()).size());
}

QAccessibleInterface *FlatAccessible::child(int index) const
{
    const QList<QWidget *> children = flatChildren(widget());
    // An index outside the flattened list gives nullptr.
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int FlatAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only interfaces backed by a widget can be found; an interface with no widget gives -1.
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(flatChildren(widget()).indexOf(static_cast<QWidget *>(child->object())));
}

QString StripAccelerator(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    // Each & is dropped, and a doubled && keeps one &: "Sa&ve && Exit" reads "Save & Exit", and a
    // trailing & vanishes.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

QString AccessibleName(const QWidget *widget, const QString &caption)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (!widget->toolTip().isEmpty())
        return widget->toolTip();
    return StripAccelerator(caption);
}

QString NamedAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return AccessibleName(widget(), caption());
    if (t == QAccessible::Description)
        return widget()->accessibleDescription();
    return QAccessibleWidget::text(t);
}

namespace {

class SliderAccessible : public NamedAccessible, public QAccessibleValueInterface
{
public:
    explicit SliderAccessible(TSlider *slider) : NamedAccessible(slider, QAccessible::Slider) {}

    TSlider *slider() const { return static_cast<TSlider *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(slider()->Value());
        return NamedAccessible::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return slider()->Value(); }
    void setCurrentValue(const QVariant &value) override
    {
        // A value a reader sets is dropped while TakesInput refuses the slider.
        if (TakesInput(widget()))
            slider()->MoveTo(value.toInt());
    }
    QVariant maximumValue() const override { return slider()->MaxValue(); }
    QVariant minimumValue() const override { return slider()->MinValue(); }
    QVariant minimumStepSize() const override { return slider()->Increment(); }

    // A step either way is the thumb dragged one increment and let go.
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << increaseAction() << decreaseAction();
        // Qt's own widget actions follow the two step actions.
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        // A name that is neither step action gives step 0 and is passed on to Qt's own actions.
        const int step = name == increaseAction()   ? slider()->Increment()
                         : name == decreaseAction() ? -slider()->Increment()
                                                    : 0;
        if (step == 0)
            return QAccessibleWidget::doAction(name);
        if (TakesInput(widget()))
            slider()->MoveTo(slider()->Value() + step);
    }
};

// The digits as a label; a display read with another reads "01:05", and the
// other is hidden from screen readers.
class LcdAccessible : public NamedAccessible, public QAccessibleTextInterface
{
public:
    explicit LcdAccessible(TLcdDisplay *lcd) : NamedAccessible(lcd, QAccessible::StaticText) {}

    TLcdDisplay *lcd() const { return static_cast<TLcdDisplay *>(widget()); }

    QString spoken() const
    {
        // This display's value at its digit count, then a colon and the same for the display it is
        // read with.
        QString s = lcd::digitString(lcd()->Value(), lcd()->NumDigits());
        if (const TLcdDisplay *next = lcd()->ReadWith())
            s += QLatin1Char(':') + lcd::digitString(next->Value(), next->NumDigits());
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return spoken();
        return NamedAccessible::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        // A display read as part of another is hidden, so its digits aren't spoken twice.
        if (lcd()->ReadByOther())
            s.invisible = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface: read-only, no cursor, no selection.
    QString text(int start, int end) const override { return spoken().mid(start, end - start); }
    // Offsets index spoken(), the same string that the text ranges and character rectangles use.
    int characterCount() const override { return int(spoken().size()); }
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override
    {
        const int n = characterCount();
        if (offset < 0 || offset >= n)
            return {};
        const QRect r = rect();
        // Characters split the widget's rectangle evenly: width 100 and five characters put offset
        // 2 at left + 40, 20 wide.
        return QRect(r.left() + r.width() * offset / n, r.top(), r.width() / n, r.height());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QRect r = rect();
        if (!r.contains(point) || r.width() <= 0)
            return -1;
        // The inverse of characterRect: 45 pixels in on a 100-wide, five-character display gives
        // 45 * 5 / 100 = 2.
        return (point.x() - r.left()) * characterCount() / r.width();
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }
};

class AALabelAccessible : public NamedAccessible
{
public:
    explicit AALabelAccessible(TAALabel *label) : NamedAccessible(label, QAccessible::StaticText) {}

protected:
    // The label's own Caption is the last fallback that AccessibleName reads.
    QString caption() const override { return static_cast<TAALabel *>(widget())->Caption(); }
};

// A press is an animated click, as the space key makes: the click's handlers
// run from the event loop and the modal result closes the dialog after them.
class LbButtonAccessible : public NamedAccessible
{
public:
    explicit LbButtonAccessible(TLbButton *button) : NamedAccessible(button, QAccessible::Button) {}

    TLbButton *button() const { return static_cast<TLbButton *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // pressed follows the button's down state, and a dialog's default button is flagged for
        // readers.
        s.pressed = button()->isDown();
        if (button()->isDefault())
            s.defaultButton = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return QAccessibleWidget::doAction(name);
        // animateClick shows the press and emits the click later from the event loop, as the space
        // key does.
        if (TakesInput(widget()))
            button()->animateClick();
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

protected:
    QString caption() const override { return button()->text(); }
};

// A plain label inside a decoration, read as Qt reads a label (its text,
// else its accessible name), with the decoration skipped on the way up.
class DecoratedLabelAccessible : public FlatAccessible
{
public:
    // A label showing a pixmap is a graphic; any other is static text.
    explicit DecoratedLabelAccessible(QLabel *label)
        : FlatAccessible(label,
                         label->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto *label = static_cast<const QLabel *>(widget());
        if (!label->accessibleName().isEmpty())
            return label->accessibleName();
        // Text Qt would render as rich (auto or rich format) goes through QTextDocument, so its
        // markup isn't read aloud.
        if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setHtml(label->text());
            return doc.toPlainText();
        }
        return label->text();
    }
};

bool inDecoration(QObject *object)
{
    // Only widget class names reach this, so object is a widget; the test is on its parent.
    return IsDecoration(static_cast<QWidget *>(object)->parentWidget());
}

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Qt's own widgets where a decoration is their parent or they are one,
    // in the roles Qt gives them; elsewhere Qt's interfaces stay.
    if (className == QLatin1String("QLabel") && inDecoration(object))
        return new DecoratedLabelAccessible(static_cast<QLabel *>(object));
    // A plain QFrame or QWidget becomes flat when it is a decoration or sits in one. A frame reads
    // as a border, a widget as a client area.
    const bool frame = className == QLatin1String("QFrame");
    if ((frame || className == QLatin1String("QWidget")) &&
        (inDecoration(object) || IsDecoration(static_cast<QWidget *>(object))))
        return new FlatAccessible(static_cast<QWidget *>(object),
                                  frame ? QAccessible::Border : QAccessible::Client);
    if (className == QLatin1String("TSlider"))
        return new SliderAccessible(static_cast<TSlider *>(object));
    if (className == QLatin1String("TLcdDisplay"))
        return new LcdAccessible(static_cast<TLcdDisplay *>(object));
    if (className == QLatin1String("TAALabel"))
        return new AALabelAccessible(static_cast<TAALabel *>(object));
    if (className == QLatin1String("TLbButton"))
        return new LbButtonAccessible(static_cast<TLbButton *>(object));
    // nullptr leaves the class to Qt's own interfaces.
    return nullptr;
}

} // namespace

void InstallAccessible()
{
    QAccessible::installFactory(Factory); // Qt keeps one of each factory
}

} // namespace packs
