#include "accessible.h"

#include "kemjmbkf.h"
#include "packs/accessible.h"
#include "speedbutton.h"

#include <QAccessibleWidget>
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

class SpeedButtonAccessible : public QAccessibleWidget
{
public:
    explicit SpeedButtonAccessible(TKemSpeedButton *b) : QAccessibleWidget(b, QAccessible::Button)
    {}

    TKemSpeedButton *button() const { return static_cast<TKemSpeedButton *>(widget()); }

    QAccessible::Role role() const override { return RoleOf(button()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return packs::AccessibleName(widget(), button()->Caption());
        if (t == QAccessible::Description)
            return widget()->accessibleDescription(); // the hint is the name
        return QAccessibleWidget::text(t);
    }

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
    // screen reader's call.
    void doAction(const QString &name) override
    {
        if (name != pressAction() && name != toggleAction())
            return QAccessibleWidget::doAction(name);
        if (!widget()->isEnabled())
            return;
        QPointer<TKemSpeedButton> b = button();
        QTimer::singleShot(0, b, [b] {
            if (b)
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
};

// The bevel frame panel: a panel named by its hint or caption.
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(TKemJMBK *panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return packs::AccessibleName(widget(), static_cast<TKemJMBK *>(widget())->Caption());
        if (t == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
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
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace controls
