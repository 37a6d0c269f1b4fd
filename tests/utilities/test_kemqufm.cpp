// The query dialog: what the edit opens with, what OK, Enter, Cancel, Escape
// and the close box leave in the answer, and the dialog's own layout.
#include "support/modal.h"
#include "utilities/KemQUFm.h"
#include "utilities/KemQUFmF.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

enum class Finish { Ok, Enter, Cancel, Escape, CloseBox };

struct Seen
{
    QString label, edit;
};

// One Execute: records what the dialog showed, types text over the edit's
// contents (when set) and ends the dialog as finish says.
bool ask(TKemQUFm &query, Seen &seen, const QString *typed, Finish finish)
{
    testtools::WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TKemQUForm *>(w);
        ASSERT_NE(form, nullptr);
        seen = {form->Label1()->text(), form->Edit1()->text()};
        EXPECT_EQ(form->focusWidget(), form->Edit1()) << "the edit takes the keys";
        if (typed) {
            form->Edit1()->selectAll();
            form->Edit1()->insert(*typed); // a tab would move the focus when typed
        }
        switch (finish) {
        case Finish::Ok:
            form->BitBtn1()->click();
            break;
        case Finish::Enter:
            QTest::keyClick(form->Edit1(), Qt::Key_Return);
            break;
        case Finish::Cancel:
            form->BitBtn2()->click();
            break;
        case Finish::Escape:
            QTest::keyClick(form->Edit1(), Qt::Key_Escape);
            break;
        case Finish::CloseBox:
            form->close();
            break;
        }
    });
    return query.Execute();
}

TEST(QueryDialog, AnswersAreKeptAsTypedOnlyWhenConfirmed)
{
    TKemQUFm query;
    query.SetQueryStr(QStringLiteral("请输入："));
    Seen seen;

    // First call: the edit opens empty; OK on it confirms an empty answer.
    EXPECT_TRUE(ask(query, seen, nullptr, Finish::Ok));
    EXPECT_EQ(seen.label, QStringLiteral("请输入："));
    EXPECT_EQ(seen.edit, QString());
    EXPECT_EQ(query.AwnserStr(), QString());

    // Enter confirms; blanks at both ends stay.
    const QString padded = QStringLiteral("  http://127.0.0.1/a.asf \t");
    EXPECT_TRUE(ask(query, seen, &padded, Finish::Enter));
    EXPECT_EQ(query.AwnserStr(), padded);

    // Cancel, Escape and the close box lose what was typed.
    const QString other = QStringLiteral("other");
    for (Finish f : {Finish::Cancel, Finish::Escape, Finish::CloseBox}) {
        EXPECT_FALSE(ask(query, seen, &other, f)) << int(f);
        EXPECT_EQ(seen.edit, padded) << "the last accepted answer is offered again";
        EXPECT_EQ(query.AwnserStr(), padded) << int(f);
    }
}

TEST(QueryDialog, AnEmptyPromptLeavesTheLabelEmpty)
{
    TKemQUFm query;
    Seen seen;
    EXPECT_FALSE(ask(query, seen, nullptr, Finish::Cancel));
    EXPECT_EQ(seen.label, QString());
}

TEST(QueryDialog, LayoutOfTheDialog)
{
    TKemQUForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("询问"));
    EXPECT_EQ(form.size(), QSize(283, 105));
    EXPECT_EQ(form.Edit1()->geometry(), QRect(16, 32, 249, 20));
    EXPECT_EQ(form.Label1()->pos(), QPoint(16, 11));
    EXPECT_EQ(form.BitBtn1()->geometry(), QRect(112, 64, 75, 25));
    EXPECT_EQ(form.BitBtn1()->text(), QStringLiteral("确定"));
    EXPECT_TRUE(form.BitBtn1()->isDefault());
    EXPECT_EQ(form.BitBtn2()->geometry(), QRect(192, 64, 75, 25));
    EXPECT_EQ(form.BitBtn2()->text(), QStringLiteral("放弃"));
    // Far longer than an address ever is, and taken whole.
    const QString longText(100000, QLatin1Char('x'));
    form.Edit1()->setText(longText);
    EXPECT_EQ(form.Edit1()->text(), longText);
}

} // namespace
