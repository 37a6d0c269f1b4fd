/*
 * Gives the media button bar a tree that screen readers can walk. The TKemMedia widget appears as
 * a tool bar, and each visible button appears as a push-button interface with no widget of its
 * own. The bar's interface builds and registers one button interface per button up front and
 * deletes them when it goes, so child() always hands out the same objects. Which buttons count as
 * children is read from Buttons() on every call. Each button reaches the bar through a guarded
 * pointer, so it answers harmlessly once the bar is gone.
 */
#include "accessible.h"

#include "KemMEDIAP.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

#include <array>

namespace media {

namespace {

// Indexed by TMPBtnType value: text() reads kButtonNames[m_button] with no check, so the order
// must follow the enum.
const char *const kButtonNames[kButtonCount] = {
    "播放", "暂停", "停止", "下一个", "上一个", "步进", "步退", "录制", "弹出",
};

class BarAccessible;

// One button of the bar: it has no widget of its own.
class ButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ButtonAccessible(TKemMedia *bar, TMPBtnType button) : m_bar(bar), m_button(button) {}

    // The QPointer turns null when the bar is destroyed, and every query below checks it before
    // touching the bar.
    bool isValid() const override { return m_bar; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QString::fromUtf8(kButtonNames[m_button]) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_bar)
            return s;
        s.invisible = !m_bar->isVisible();
        // Disabled when the bar says the button can't be used now or the whole bar is disabled.
        s.disabled = !m_bar->ButtonUsable(m_button) || !m_bar->isEnabled();
        s.focusable = true;
        s.focused = m_bar->hasFocus() && m_bar->FocusedButton() == m_button;
        s.pressed = m_bar->ButtonDown() && m_bar->CurrentButton() == m_button;
        return s;
    }

    // The button's columns, as the bar lays out its visible buttons.
    QRect rect() const override
    {
        if (!m_bar)
            return {};
        // Each visible button before this one adds ButtonWidth() - 1, because neighbours share a
        // border column. With width 20 and buttons 0 and 1 visible, button 2 starts at column 38.
        // The result is in screen coordinates, as childAt's points are.
        int left = 0;
        for (int b = 0; b < m_button; ++b)
            if (m_bar->Buttons()[b].Visible)
                left += m_bar->ButtonWidth() - 1;
        const QRect local(left, 0, m_bar->ButtonWidth(), m_bar->height());
        return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        // A disabled button lists no action, so a reader isn't offered a press that would do
        // nothing.
        if (!m_bar || state().disabled)
            return {};
        return {pressAction()};
    }
    // Run from the event loop: an operation's error shows a modal box.
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !m_bar)
            return;
        // The lambda copies the bar pointer and the button, not this, because this interface may
        // be deleted with the bar's interface before the timer fires. The guarded copy drops the
        // press if the bar itself is gone by then.
        QPointer<TKemMedia> bar = m_bar;
        const TMPBtnType button = m_button;
        QTimer::singleShot(0, bar, [bar, button] {
            if (bar)
                bar->PressButton(button);
        });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TKemMedia> m_bar;
    TMPBtnType m_button;
};

class BarAccessible : public QAccessibleWidget
{
public:
    explicit BarAccessible(TKemMedia *bar) : QAccessibleWidget(bar, QAccessible::ToolBar)
    {
        for (int b = 0; b < kButtonCount; ++b) {
            m_buttons[b] = new ButtonAccessible(bar, TMPBtnType(b));
            // Registering gives each button interface an Id in Qt's registry. The destructor's
            // deleteAccessibleInterface calls remove and delete them again, so the bar's interface
            // owns them for its lifetime.
            m_ids[b] = QAccessible::registerAccessibleInterface(m_buttons[b]);
        }
    }
    ~BarAccessible() override
    {
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    TKemMedia *bar() const { return static_cast<TKemMedia *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            if (!widget()->toolTip().isEmpty())
                return widget()->toolTip();
            return QStringLiteral("媒体按钮");
        }
        return QAccessibleWidget::text(t);
    }

    // The visible buttons, in order; the bar has no child widgets that count.
    int childCount() const override
    {
        int n = 0;
        for (const TButtonInfo &info : bar()->Buttons())
            n += info.Visible ? 1 : 0;
        return n;
    }
    QAccessibleInterface *child(int index) const override
    {
        // index counts down over visible buttons only, decrementing after the compare. With button
        // 0 hidden and index 1, button 1 takes it to 0 and button 2 is returned.
        for (int b = 0; b < kButtonCount; ++b)
            if (bar()->Buttons()[b].Visible && index-- == 0)
                return m_buttons[b];
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        int index = 0;
        for (int b = 0; b < kButtonCount; ++b) {
            if (!bar()->Buttons()[b].Visible)
                continue;
            if (m_buttons[b] == child)
                return index;
            ++index;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are screen coordinates, matching the global rectangles from rect().
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    std::array<ButtonAccessible *, kButtonCount> m_buttons{};
    std::array<QAccessible::Id, kButtonCount> m_ids{};
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TKemMedia"))
        return new BarAccessible(static_cast<TKemMedia *>(object));
    return nullptr;
}

} // namespace

void InstallAccessible()
{
    QAccessible::installFactory(Factory); // Qt keeps one of each factory
}

} // namespace media
