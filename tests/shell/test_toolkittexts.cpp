// The toolkit's own texts in the message boxes and the open dialogs come out
// in Chinese whatever the locale, as the rest of the interface.
#include "shell/MB001.h"
#include "shell/WJLBF.h"
#include "shell/forms.h"
#include "shell/toolkittexts.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The texts a user reads in a window: its title, its labels and its buttons.
QStringList ShownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            texts << l->text();
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

const QString kTyped = QStringLiteral("没有这个文件.avi");

// Texts with a word in Latin letters, other than the name filter's patterns,
// the typed name and a mnemonic such as "(&O)".
QStringList English(const QStringList &texts)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList out;
    for (const QString &t : texts)
        if (!t.contains(QLatin1String("*.")) && word.match(QString(t).remove(kTyped)).hasMatch())
            out << t;
    return out;
}

struct Dialog
{
    QString title;
    QStringList english;
    QString notFound; // the box for a typed name that is not there
    bool seen = false;
};

// Looks at the open dialog that is about to come, types a name that is not
// there and opens it, reads the box that says so, and cancels.
void Inspect(Dialog &d)
{
    testtools::WhenModal([&d](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr) << "not a file dialog: " << w->metaObject()->className();
        d.seen = true;
        d.title = dialog->windowTitle();
        d.english = English(ShownTexts(dialog));
        testtools::WhenModal([&d](QWidget *box) {
            d.notFound = qobject_cast<QMessageBox *>(box) ? static_cast<QMessageBox *>(box)->text()
                                                          : QString();
            d.english += English(ShownTexts(box));
            static_cast<QDialog *>(box)->reject();
        });
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(kTyped);
        // As the open key does.
        QMetaObject::invokeMethod(dialog, "accept");
        dialog->reject();
    });
}

TEST(ToolkitTexts, MessageBoxesAndOpenDialogsSpeakChineseInAnyLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::unique_ptr<QTranslator> chinese(shell::InstallToolkitChinese());
    ASSERT_NE(chinese, nullptr) << "the toolkit's Chinese translation is not installed";

    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("找不到该文件"),
                    QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().toStdString(), "确定");

    Forms forms;
    const struct
    {
        const char *where;
        std::function<void()> open;
    } dialogs[] = {
        {"play list's add", [&] { forms.WJLBFM()->LbButton1Click(); }},
        {"open-and-play", [&] { forms.MbFm()->N2Click(); }},
    };
    for (const auto &c : dialogs) {
        SCOPED_TRACE(c.where);
        Dialog d;
        Inspect(d);
        c.open();
        ASSERT_TRUE(d.seen);
        EXPECT_TRUE(d.title.startsWith(QStringLiteral("打开"))) << d.title.toStdString();
        EXPECT_TRUE(d.english.isEmpty()) << d.english.join(u'|').toStdString();
        EXPECT_TRUE(d.notFound.contains(kTyped) &&
                    d.notFound.contains(QStringLiteral("文件未找到")))
            << d.notFound.toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

} // namespace
