#include "accessible.h"

#include "kemjmbkf.h"
#include "packs/accessible.h"
#include "speedbutton.h"

#include <QPointer>
#include <QTimer>

namespace controls {

namespace {

// A grouped button that may go up again toggles (a check box); one of a group
// that keeps one down is a radio button; any other is a push button.
QAccessible::Role RoleOf(const TKemSpeedButton *b)
{
    if (b->GroupIndex() == 0)
        return QAccessible::Button;
    return b->AllowAllUp() ? QAccessible::CheckBox : QAccessible::RadioButton;
}

class SpeedButtonAccessible : public packs::NamedAccessible
{
public:
    explicit SpeedButtonAccessible(TKemSpeedButton *b) : NamedAccessible(b, QAccessible::Button) {}

    TKemSpeedButton *button() const { return static_cast<TKemSpeedButton *>(widget()); }

    QAccessible::Role role() const override { return RoleOf(button()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->State() == TKemSpeedButton::TButtonState::bsDown;
        if (button()->GroupIndex() != 0) {
            s.checkable = true;
            s.checked = button()->Down();
        }
        return s;
    }

    QString actionName() const
    {
        return role() == QAccessible::Button ? pressAction() : toggleAction();
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << actionName();
        return names + QAccessibleWidget::actionNames();
    }

    // The pointer's click, run from the event loop as Qt's own buttons run
    // theirs: its handler may open a modal window, which must not hold the
    // screen reader's call. Dropped where a click would be: behind a modal
    // window, or while the program holds input back.
    void doAction(const QString &name) override
    {
        if (name != pressAction() && name != toggleAction())
            return QAccessibleWidget::doAction(name);
        if (!packs::TakesInput(widget()))
            return;
        QPointer<TKemSpeedButton> b = button();
        QTimer::singleShot(0, b, [b] {
            if (b && packs::TakesInput(b))
                b->PerformClick();
        });
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction() || name == toggleAction()) {
            // The caption's accelerator clicks the button.
            const QString caption = button()->Caption();
            const qsizetype amp = caption.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < caption.size() && caption[amp + 1] != QLatin1Char('&'))
                return {QStringLiteral("Alt+") + caption[amp + 1].toUpper()};
            return {};
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }

protected:
    QString caption() const override { return button()->Caption(); }
};

// A bevel frame panel with no name (no hint, no caption) only draws its
// bevels round what it holds: screen readers skip it.
bool IsBareBevelPanel(const QWidget *widget)
{
    const auto *panel = qobject_cast<const TKemJMBK *>(widget);
    return panel && packs::AccessibleName(panel, panel->Caption()).isEmpty();
}

// A named bevel frame panel: a panel named by its hint or caption.
class PanelAccessible : public packs::NamedAccessible
{
public:
    explicit PanelAccessible(TKemJMBK *panel) : NamedAccessible(panel, QAccessible::Pane) {}

protected:
    QString caption() const override { return static_cast<TKemJMBK *>(widget())->Caption(); }
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TKemSpeedButton"))
        return new SpeedButtonAccessible(static_cast<TKemSpeedButton *>(object));
    if (className == QLatin1String("TKemJMBK"))
        return new PanelAccessible(static_cast<TKemJMBK *>(object));
    return nullptr;
}

} // namespace

void InstallAccessible()
{
    packs::InstallAccessible();
    packs::AddDecorationTest(IsBareBevelPanel);
    QAccessible::installFactory(Factory); // Qt keeps one of each factory
}

} // namespace controls
