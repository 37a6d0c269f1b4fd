// The stay-on-top switch: what it asks of the window system, and when.
#include "controls/KemFMTopF.h"
#include "platform/windowmanager.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Call = std::pair<QWidget *, bool>;

// Stands in for the window system and records every request.
class FakeWindows
{
public:
    // Swaps in a recorder for the topmost request and keeps the previous function, so each test
    // sees only its own calls.
    FakeWindows()
    {
        m_previous = windowmanager::SetTopmostFunction(
            [this](QWidget *form, bool on) { calls.emplace_back(form, on); });
    }
    ~FakeWindows() { windowmanager::SetTopmostFunction(std::move(m_previous)); }

    std::vector<Call> calls;

private:
    windowmanager::TopmostFunction m_previous;
};

} // namespace

TEST(KemTop, EveryAssignmentCallsTheSystemEvenWhenUnchanged)
{
    FakeWindows fake;
    QWidget form;
    auto *top = new TKemTop(&form);
    EXPECT_TRUE(top->KemTop());
    top->SetKemTop(true);
    top->SetKemTop(true);
    top->SetKemTop(false);
    top->SetKemTop(false);
    // The first true comes from construction, which applies the default value at once; each later
    // assignment calls again, even when the value is the same.
    EXPECT_EQ(fake.calls,
              (std::vector<Call>{
                  {&form, true}, {&form, true}, {&form, true}, {&form, false}, {&form, false}}));
    EXPECT_FALSE(top->KemTop());
}

TEST(KemTop, DestroyingItTakesTheFormOutOfTheBand)
{
    FakeWindows fake;
    QWidget form;
    auto *top = new TKemTop(&form);
    top->SetKemTop(true);
    delete top;
    ASSERT_FALSE(fake.calls.empty());
    // Only the last call is checked: destruction asks for topmost off, whatever came before.
    EXPECT_EQ(fake.calls.back(), Call(&form, false));
}

TEST(KemTop, FormTornDownWithItIsLeftOutOfTheBand)
{
    FakeWindows fake;
    auto form = std::make_unique<QWidget>();
    QWidget *raw = form.get();
    new TKemTop(raw);
    form.reset();
    // One call comes from construction with true, and one comes from teardown with false when the
    // form deletes its child TKemTop.
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls.back(), Call(raw, false));
}

TEST(KemTop, OwnerThatIsNotAFormOnlyKeepsTheValue)
{
    FakeWindows fake;
    QObject plain;
    QWidget form;
    auto *child = new QWidget(&form); // a widget, but not a window
    // Neither a plain QObject nor a widget that is not a window reaches the window system, but
    // both still store and return the value.
    for (QObject *owner : {static_cast<QObject *>(&plain), static_cast<QObject *>(child)}) {
        auto *top = new TKemTop(owner);
        top->SetKemTop(false);
        EXPECT_FALSE(top->KemTop());
        top->SetKemTop(true);
        EXPECT_TRUE(top->KemTop());
        delete top;
    }
    EXPECT_TRUE(fake.calls.empty());
}

// Offscreen the real stand-in only records: the state a loaded form ends in.
TEST(KemTop, FormLoadedWithFalseIsNotTopmostAndFollowsEachAssignment)
{
    QWidget form;
    auto *top = new TKemTop(&form);
    // Construction alone already makes the form topmost, before it is shown.
    EXPECT_TRUE(windowmanager::IsTopmost(&form));
    top->SetKemTop(false); // the stored value
    EXPECT_FALSE(windowmanager::IsTopmost(&form));
    form.show();
    top->SetKemTop(true);
    EXPECT_TRUE(windowmanager::IsTopmost(&form));
    form.hide();
    // Hiding and showing the form again keeps the topmost state that was last assigned.
    form.show();
    EXPECT_TRUE(windowmanager::IsTopmost(&form));
    delete top;
    // Deleting the component takes the still-living form out of the topmost band.
    EXPECT_FALSE(windowmanager::IsTopmost(&form));
}
