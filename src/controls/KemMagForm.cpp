#include "controls/KemMagForm.h"

#include "platform/screen.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace magnetics;

TRatio::TRatio(int width, int height)
{
    SetWidth(width);
    SetHeight(height);
}

void TRatio::SetWidth(int w)
{
    m_width = w;
    m_aspectRatio = AspectOf(m_width, m_height);
}

void TRatio::SetHeight(int h)
{
    m_height = h;
    m_aspectRatio = AspectOf(m_width, m_height);
}

void TRatio::SetAspectRatio(float r)
{
    // The size is stored directly: through its setters it would replace r.
    m_aspectRatio = r;
    m_width = 100;
    m_height = HeightForRatio(r);
}

namespace {

bool IsBorderCode(int code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

Qt::CursorShape CursorForCode(int code)
{
    switch (code) {
    case HTLEFT:
    case HTRIGHT:
        return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
        return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    default:
        return Qt::SizeBDiagCursor;
    }
}

bool DragsLeft(int edge)
{
    return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}
bool DragsRight(int edge)
{
    return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}
bool DragsTop(int edge)
{
    return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}
bool DragsBottom(int edge)
{
    return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}

// Keeps one dimension within [min, max], moving the dragged side only.
void ClampSpan(int &low, int &high, bool lowDragged, int min, int max)
{
    const int span = high - low;
    const int wanted = span < min ? min : span > max ? max : span;
    if (wanted == span)
        return;
    if (lowDragged)
        low = high - wanted;
    else
        high = low + wanted;
}

// Pointer moves without a button pressed reach only widgets that track the
// mouse, but every one of them passes the application's filters: the band's
// cursor is set from there.
class HoverWatcher : public QObject
{
public:
    HoverWatcher(QObject *parent, std::function<void(QWidget *, QPoint)> onHover)
        : QObject(parent), m_onHover(std::move(onHover))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (me->buttons() == Qt::NoButton)
                m_onHover(static_cast<QWidget *>(watched), me->globalPosition().toPoint());
        }
        return false;
    }

private:
    std::function<void(QWidget *, QPoint)> m_onHover;
};

} // namespace

TKemMagForm::TKemMagForm(QWidget *owner)
    : QObject(owner), m_form(owner ? owner->window() : nullptr),
      m_resize(m_form ? m_form->width() : 0, m_form ? m_form->height() : 0)
{
    if (!m_form)
        return;
    if (m_form->windowFlags() & Qt::FramelessWindowHint)
        m_alwaysMoveable = true;
    Watch(m_form);
    if (auto *app = QCoreApplication::instance()) {
        auto *hover = new HoverWatcher(this, [this](QWidget *w, QPoint g) { Hover(w, g); });
        app->installEventFilter(hover);
    }
}

TKemMagForm::~TKemMagForm()
{
    if (!m_form)
        return;
    RestoreCursor();
    // Our own list, not findChildren: torn down with the form, we are deleted
    // while the form's child list is half cleared.
    for (const QPointer<QObject> &o : m_watched)
        if (o)
            o->removeEventFilter(this);
}

void TKemMagForm::Watch(QObject *object)
{
    // Only widgets take presses; windows of their own (dialogs) are not part
    // of the form and are told apart when an event arrives.
    if (!object->isWidgetType())
        return;
    // Children that were deleted meanwhile drop out of the list first.
    m_watched.removeAll(QPointer<QObject>());
    object->installEventFilter(this);
    m_watched.append(object);
    for (QWidget *w : object->findChildren<QWidget *>()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

void TKemMagForm::Moving(QRect &proposed)
{
    if (m_onMoving) {
        m_onMoving(this, proposed);
        return;
    }
    const QSize form = m_form ? m_form->frameGeometry().size() : proposed.size();
    proposed = ToQRect(
        Snap(FromQRect(proposed), form, screen::size(), m_margin.Values(), m_alwaysOnScreen));
}

void TKemMagForm::Sizing(int edge, QRect &r)
{
    const TRatio &ratio = m_resize.Ratio();
    r = ToQRect(KeepRatio(edge, FromQRect(r), ratio.Enabled(), ratio.AspectRatio()));
}

int TKemMagForm::HitTest(QPoint global, int startCode) const
{
    if (!m_form)
        return startCode;
    return magnetics::HitTest(m_form->mapFromGlobal(global), m_form->size(), startCode,
                              m_resize.Enabled(), m_resize.BorderWidth(), m_alwaysMoveable);
}

bool TKemMagForm::OwnSurface(QWidget *w, QPoint global) const
{
    // A press a child ignored comes up to the form too; only a press where no
    // child lies is on the form's own surface.
    return w == m_form && !m_form->childAt(m_form->mapFromGlobal(global));
}

bool TKemMagForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        Watch(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    if (!m_form || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != m_form)
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The loops keep every button to themselves, as the system's do.
        return m_loop != Loop::None || Press(w, static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove: {
        if (m_loop == Loop::None)
            return false;
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton)
            Step(me->globalPosition().toPoint());
        else
            EndLoop(); // the release went elsewhere
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_loop == Loop::None)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            EndLoop();
        return true;
    case QEvent::KeyPress:
        // Esc gives the drag up and puts the form back.
        if (m_loop != Loop::None && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_form->setGeometry(m_startFrame - m_frameMargins);
            EndLoop();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TKemMagForm::Press(QWidget *w, QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return false;
    const QPoint global = e->globalPosition().toPoint();
    const bool own = OwnSurface(w, global);
    // Over a child only the border band counts: the form never sees a press
    // there, so it cannot become a caption press.
    const int code =
        own ? HitTest(global, HTCLIENT)
            : magnetics::HitTest(m_form->mapFromGlobal(global), m_form->size(), HTCLIENT,
                                 m_resize.Enabled(), m_resize.BorderWidth(), false);
    if (IsBorderCode(code)) {
        m_loop = Loop::Resize;
        m_edge = EdgeOfHitCode(code);
        ShowBandCursor(code);
    } else if (own && code == HTCAPTION) {
        m_loop = Loop::Move;
    } else {
        return false;
    }
    m_pressGlobal = global;
    m_startFrame = m_form->frameGeometry();
    const QRect client = m_form->geometry();
    m_frameMargins =
        QMargins(client.left() - m_startFrame.left(), client.top() - m_startFrame.top(),
                 m_startFrame.right() - client.right(), m_startFrame.bottom() - client.bottom());
    return true;
}

void TKemMagForm::Step(QPoint global)
{
    const QPoint delta = global - m_pressGlobal;
    if (m_loop == Loop::Move) {
        QRect r = m_startFrame.translated(delta);
        Moving(r);
        if (r.size() == m_startFrame.size())
            m_form->move(r.topLeft());
        else
            m_form->setGeometry(r - m_frameMargins);
        return;
    }

    Rect r = FromQRect(m_startFrame);
    if (DragsLeft(m_edge))
        r.Left += delta.x();
    if (DragsRight(m_edge))
        r.Right += delta.x();
    if (DragsTop(m_edge))
        r.Top += delta.y();
    if (DragsBottom(m_edge))
        r.Bottom += delta.y();
    // The form's own limits hold before the ratio is applied.
    const QMargins &fm = m_frameMargins;
    const QSize min = m_form->minimumSize().expandedTo(QSize(1, 1));
    const QSize max = m_form->maximumSize();
    const int extraW = fm.left() + fm.right();
    const int extraH = fm.top() + fm.bottom();
    ClampSpan(r.Left, r.Right, DragsLeft(m_edge), min.width() + extraW,
              max.width() >= QWIDGETSIZE_MAX - extraW ? QWIDGETSIZE_MAX : max.width() + extraW);
    ClampSpan(r.Top, r.Bottom, DragsTop(m_edge), min.height() + extraH,
              max.height() >= QWIDGETSIZE_MAX - extraH ? QWIDGETSIZE_MAX : max.height() + extraH);
    QRect frame = ToQRect(r);
    Sizing(m_edge, frame);
    m_form->setGeometry(frame - fm);
}

void TKemMagForm::EndLoop()
{
    m_loop = Loop::None;
    m_edge = 0;
}

void TKemMagForm::Hover(QWidget *w, QPoint global)
{
    if (!m_form || m_loop != Loop::None || w->window() != m_form)
        return;
    const int code = magnetics::HitTest(m_form->mapFromGlobal(global), m_form->size(), HTCLIENT,
                                        m_resize.Enabled(), m_resize.BorderWidth(), false);
    if (IsBorderCode(code))
        ShowBandCursor(code);
    else
        RestoreCursor();
}

void TKemMagForm::ShowBandCursor(int code)
{
    if (!m_cursorSet) {
        m_formHadCursor = m_form->testAttribute(Qt::WA_SetCursor);
        m_formCursor = m_form->cursor();
        m_cursorSet = true;
    }
    m_form->setCursor(CursorForCode(code));
}

void TKemMagForm::RestoreCursor()
{
    if (!m_cursorSet || !m_form)
        return;
    m_cursorSet = false;
    if (m_formHadCursor)
        m_form->setCursor(m_formCursor);
    else
        m_form->unsetCursor();
}
