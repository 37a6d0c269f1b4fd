// The magnetic window driven by the pointer: its own move loop on the form's
// surface, its resize loop in the border band (also over children), the band's
// cursor, and what it leaves alone.
#include "controls/KemMagForm.h"
#include "platform/screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>
#include <memory>

using namespace magnetics;

namespace {

// A child that counts the presses it gets and accepts them or not.
class Probe : public QWidget
{
public:
    Probe(QWidget *parent, bool accepts) : QWidget(parent), m_accepts(accepts) {}
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        ++presses;
        e->setAccepted(m_accepts);
    }

private:
    bool m_accepts;
};

void Send(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class KemMagFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen::setSizeForTesting(QSize(1024, 768));
        form = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        form->setGeometry(200, 150, 600, 455);
        form->show();
        mag = new TKemMagForm(form.get());
        mag->Resize().SetEnabled(true);
    }
    void TearDown() override { screen::setSizeForTesting(std::nullopt); }

    // A child reaching within 2 pixels of the form's edges, as on the display screen.
    Probe *Cover(bool accepts)
    {
        auto *p = new Probe(form.get(), accepts);
        p->setGeometry(2, 2, 596, 451);
        p->show();
        return p;
    }

    QPoint At(int x, int y) const { return form->mapToGlobal(QPoint(x, y)); }

    // Press at `from`, move by each step in turn, release at the last point.
    void Drag(QWidget *target, QPoint from, std::initializer_list<QPoint> steps)
    {
        Send(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QPoint at = from;
        for (QPoint step : steps) {
            at = from + step;
            Send(target, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        Send(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    std::unique_ptr<QWidget> form;
    TKemMagForm *mag = nullptr;
};

} // namespace

TEST_F(KemMagFormTest, TakesItsDefaultsFromTheForm)
{
    EXPECT_TRUE(mag->AlwaysMoveable()); // borderless
    EXPECT_EQ(mag->Resize().Ratio().Width(), 600);
    EXPECT_EQ(mag->Resize().Ratio().Height(), 455);
    EXPECT_EQ(mag->Resize().BorderWidth(), 5);
    EXPECT_TRUE(mag->Margin().Enabled());
    EXPECT_EQ(mag->Margin().LeftMin(), -5);
    EXPECT_EQ(mag->Margin().BottomMax(), 10);

    QWidget framed;
    framed.resize(300, 200);
    TKemMagForm other(&framed);
    EXPECT_FALSE(other.AlwaysMoveable());
    EXPECT_FALSE(other.Resize().Enabled());
}

TEST_F(KemMagFormTest, DraggingTheSurfaceSnapsEachStep)
{
    const QPoint press = At(300, 200);
    Send(form.get(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // Proposed top-left (5, 2): both edges within their bands.
    Send(form.get(), QEvent::MouseMove, press + QPoint(-195, -148), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    // Proposed right edge 1020: the right gap 4 snaps it to 1024.
    Send(form.get(), QEvent::MouseMove, press + QPoint(220, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(form->pos(), QPoint(424, 200));
    Send(form.get(), QEvent::MouseMove, press + QPoint(-100, -50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(form->pos(), QPoint(100, 100));
    Send(form.get(), QEvent::MouseButtonRelease, press + QPoint(-100, -50), Qt::LeftButton,
         Qt::NoButton);
    // The loop has ended: a later move with no button moves nothing.
    Send(form.get(), QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->pos(), QPoint(100, 100));
    EXPECT_EQ(form->size(), QSize(600, 455));
}

TEST_F(KemMagFormTest, OnMovingReplacesTheSnapping)
{
    TKemMagForm *sender = nullptr;
    mag->SetOnMoving([&](TKemMagForm *s, QRect &r) {
        sender = s;
        r.translate(1, 1);
    });
    Drag(form.get(), At(300, 200), {QPoint(-195, -148)});
    EXPECT_EQ(sender, mag);
    EXPECT_EQ(form->pos(), QPoint(6, 3));
}

TEST_F(KemMagFormTest, SurfaceOfAFormThatIsNotMoveableIsLeftToTheForm)
{
    mag->SetAlwaysMoveable(false);
    Drag(form.get(), At(300, 200), {QPoint(-195, -148)});
    EXPECT_EQ(form->pos(), QPoint(200, 150));
}

TEST_F(KemMagFormTest, BandOverAChildResizesTheForm)
{
    Probe *child = Cover(true);
    // Right band over the child: x 596 >= 600 - 5.
    Drag(child, At(596, 200), {QPoint(20, 7), QPoint(50, 7)});
    EXPECT_EQ(form->geometry(), QRect(200, 150, 650, 455));
    // Left band: the right edge stays put.
    Drag(child, At(3, 200), {QPoint(-30, 0)});
    EXPECT_EQ(form->geometry(), QRect(170, 150, 680, 455));
    // Top-left corner moves both near edges.
    Drag(child, At(3, 3), {QPoint(10, 20)});
    EXPECT_EQ(form->geometry(), QRect(180, 170, 670, 435));
    EXPECT_EQ(child->presses, 0);
}

TEST_F(KemMagFormTest, CornerResizeKeepsTheRatio)
{
    Probe *child = Cover(true);
    mag->Resize().Ratio().SetAspectRatio(1.26141083240509f);
    mag->Resize().Ratio().SetEnabled(true);
    // Bottom-right corner dragged to height 479: width 604, whatever x says.
    Drag(child, At(597, 452), {QPoint(100, 24)});
    EXPECT_EQ(form->geometry(), QRect(200, 150, 604, 479));
    // The right edge alone is free.
    Drag(child, At(600, 200), {QPoint(-4, 0)});
    EXPECT_EQ(form->geometry(), QRect(200, 150, 600, 479));
}

TEST_F(KemMagFormTest, ResizeStopsAtTheFormsMinimum)
{
    Probe *child = Cover(true);
    form->setMinimumSize(100, 80);
    Drag(child, At(3, 200), {QPoint(900, 0)});
    EXPECT_EQ(form->geometry(), QRect(700, 150, 100, 455));
}

TEST_F(KemMagFormTest, PressOnAChildOutsideTheBandIsTheChilds)
{
    // A child that ignores the press lets it come up to the form: still no
    // caption drag, since the press was not on the form's own surface.
    for (bool accepts : {true, false}) {
        Probe *child = Cover(accepts);
        Drag(child, At(300, 200), {QPoint(-195, -148), QPoint(-100, -50)});
        EXPECT_EQ(child->presses, 1) << accepts;
        EXPECT_EQ(form->geometry(), QRect(200, 150, 600, 455)) << accepts;
        delete child;
    }
}

TEST_F(KemMagFormTest, ChildrenAddedLaterGetTheBandToo)
{
    auto *holder = new QWidget(form.get());
    holder->setGeometry(0, 0, 600, 455);
    auto *inner = new Probe(holder, true);
    inner->setGeometry(1, 1, 598, 453);
    holder->show();
    inner->show();
    Drag(inner, At(300, 452), {QPoint(0, 15)});
    EXPECT_EQ(form->geometry(), QRect(200, 150, 600, 470));
    EXPECT_EQ(inner->presses, 0);
}

TEST_F(KemMagFormTest, BandIsAPlainChildWhenResizeIsOff)
{
    mag->Resize().SetEnabled(false);
    Probe *child = Cover(true);
    Drag(child, At(596, 200), {QPoint(50, 0)});
    EXPECT_EQ(child->presses, 1);
    EXPECT_EQ(form->geometry(), QRect(200, 150, 600, 455));
}

TEST_F(KemMagFormTest, HoveringTheBandShowsTheResizeCursor)
{
    Probe *child = Cover(true);
    form->setCursor(Qt::PointingHandCursor);
    const struct
    {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {{{597, 200}, Qt::SizeHorCursor}, {{300, 3}, Qt::SizeVerCursor},
                 {{3, 3}, Qt::SizeFDiagCursor},   {{597, 452}, Qt::SizeFDiagCursor},
                 {{597, 3}, Qt::SizeBDiagCursor}, {{3, 452}, Qt::SizeBDiagCursor}};
    for (const auto &c : cases) {
        Send(child, QEvent::MouseMove, At(c.at.x(), c.at.y()), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(form->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    // Off the band the form's own cursor comes back.
    Send(child, QEvent::MouseMove, At(300, 200), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(KemMagFormTest, EscapeGivesTheDragUp)
{
    const QPoint press = At(300, 200);
    Send(form.get(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Send(form.get(), QEvent::MouseMove, press + QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(form->pos(), QPoint(260, 210));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &esc);
    EXPECT_EQ(form->pos(), QPoint(200, 150));
    Send(form.get(), QEvent::MouseMove, press + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(form->pos(), QPoint(200, 150));
}

TEST_F(KemMagFormTest, HitTestAndSizingEntriesApplyTheRules)
{
    EXPECT_EQ(mag->HitTest(At(595, 200), HTCLIENT), HTRIGHT);
    EXPECT_EQ(mag->HitTest(At(300, 200), HTCLIENT), HTCAPTION);
    mag->Resize().Ratio().SetAspectRatio(2.0f);
    QRect r(10, 10, 90, 50);
    mag->Sizing(WMSZ_BOTTOMRIGHT, r); // ratio still off
    EXPECT_EQ(r, QRect(10, 10, 90, 50));
    mag->Resize().Ratio().SetEnabled(true);
    mag->Sizing(WMSZ_BOTTOMRIGHT, r);
    EXPECT_EQ(r, QRect(10, 10, 100, 50));
    mag->Sizing(WMSZ_TOPLEFT, r = QRect(10, 10, 90, 50));
    EXPECT_EQ(r, QRect(0, 10, 100, 50));
    QRect moved(3, 2, 600, 455);
    mag->Moving(moved);
    EXPECT_EQ(moved, QRect(0, 0, 600, 455));
}

TEST_F(KemMagFormTest, DestroyedComponentLeavesTheFormAlone)
{
    Probe *child = Cover(true);
    delete mag;
    Drag(child, At(596, 200), {QPoint(50, 0)});
    EXPECT_EQ(child->presses, 1);
    Drag(form.get(), At(0, 200), {QPoint(50, 0)});
    EXPECT_EQ(form->geometry(), QRect(200, 150, 600, 455));
}
