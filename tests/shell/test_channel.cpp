// The channel key: the strings it sends and the labels it colours.
#include "controls/KemBUTTF.h"
#include "packs/colors.h"
#include "panelfixture.h"
#include "shell/MB001.h"

#include <QLabel>
#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Filled by captureStrings and cleared before each press, so each press is checked against only
// the strings it sent.
QStringList strings;
// Keeps only messages in the "zantor.mci" category that begin with "string ", and stores the text
// between that 7-character prefix and the first " ->". For example, "string abc -> x" becomes
// "abc".
void captureStrings(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zantor.mci" && text.startsWith(QLatin1String("string ")))
        strings << text.section(QLatin1String(" ->"), 0, 0).mid(7);
}

class ChannelTest : public PanelFixture
{
protected:
    ChannelTest() : PanelFixture(1000) {}
};

TEST_F(ChannelTest, ThreePressesCycleLeftRightAndBothWithTheirStringsAndLabels)
{
    // The category's debug output is off unless enabled, and without it the handler sees no
    // strings. The rules and the previous handler are put back at the end.
    QLoggingCategory::setFilterRules(QStringLiteral("zantor.mci.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(captureStrings);
    TMbFm *panel = forms.MbFm();
    const QColor pale = packs::fromBgr(packs::kPaleCyan);
    const auto colours = [panel] {
        QList<QColor> c;
        for (QLabel *l : {panel->Label1(), panel->Label2(), panel->Label3()})
            c << l->palette().color(QPalette::WindowText);
        return c;
    };
    const struct
    {
        int state;
        QStringList sent;
        QList<QColor> labels; // STERO, L/2, R/2
    } presses[] = {
        {1, {"set all  audio all off", "set all audio left on"}, {pale, Qt::red, pale}},
        {2, {"set all  audio all off", "set all audio right on"}, {pale, pale, Qt::red}},
        {0, {"set all audio all on"}, {Qt::red, pale, pale}},
    };
    // Before any press, only the first (STERO) label is red.
    EXPECT_EQ(colours(), (QList<QColor>{Qt::red, pale, pale}));
    // Each press moves the state 0 → 1 → 2 → 0. Left and right first send the all-off string,
    // double space included, since strings are compared verbatim.
    for (const auto &p : presses) {
        strings.clear();
        panel->KemBUTT9()->click();
        EXPECT_EQ(panel->ChannelState, p.state);
        EXPECT_EQ(strings, p.sent) << p.state;
        EXPECT_EQ(colours(), p.labels) << p.state;
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
