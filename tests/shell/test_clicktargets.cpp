// Pixel positions that programs outside the player click on: bench/ presses the
// pause key, the end-to-end tests press the power key and look at the video
// panel. Moving a control breaks those readers, so it fails here first.
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "panelfixture.h"
#include "shell/MB001.h"
#include "shell/XSPFM.h"

#include <QFrame>

#include <gtest/gtest.h>

namespace {

class ClickTargets : public PanelFixture
{
protected:
    ClickTargets() : PanelFixture(1000) {}
};

TEST_F(ClickTargets, KeysThatOtherProgramsClickSitWhereTheyLook)
{
    TMbFm *panel = forms.MbFm();
    struct Case
    {
        const char *what;
        QPoint at; // in the control panel's coordinates, as bench/run and tests/e2e click
        QWidget *expected;
    };
    const Case cases[] = {
        {"power key (tests/e2e)", {13 + 30, 12 + 17}, panel->KemBUTTT1()},
        {"pause key (bench/run)", {309 + 35 + 17, 65 + 1 + 14}, panel->KemBUTT(3)},
    };
    for (const Case &c : cases) {
        QWidget *hit = panel->childAt(c.at);
        while (hit && hit != c.expected)
            hit = hit->parentWidget();
        EXPECT_EQ(hit, c.expected) << c.what;
    }
}

TEST_F(ClickTargets, TheVideoPanelSitsWhereTheEndToEndTestsLook)
{
    forms.Show();
    QFrame *panel5 = forms.xspf()->Panel5();
    EXPECT_EQ(panel5->mapTo(forms.xspf(), QPoint(0, 0)), QPoint(17, 14));
    EXPECT_EQ(panel5->size(), QSize(562, 414));
}

} // namespace
