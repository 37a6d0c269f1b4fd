// The service's log lines that the benchmark and the end-to-end tests parse:
// a reworded or re-levelled line fails here at once, not as a reader's time-out.
#include "platform/mci/mcilog.h"
#include "support/scripteddevice.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Line
{
    QtMsgType type;
    QString text;
};

// Collects what the zantor.mci category writes under the given rules, as a
// reader that sets those rules in QT_LOGGING_RULES would see it.
class LogCapture
{
public:
    explicit LogCapture(const QString &rules)
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        QLoggingCategory::setFilterRules(rules);
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }

    // Lines whose text matches pattern.
    std::vector<Line> matching(const QRegularExpression &pattern) const
    {
        std::vector<Line> found;
        for (const Line &line : lines)
            if (pattern.match(line.text).hasMatch())
                found.push_back(line);
        return found;
    }

    std::vector<Line> lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_lines && qstrcmp(context.category, "zantor.mci") == 0)
            s_lines->push_back({type, text});
    }
    static inline std::vector<Line> *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

QString escaped(const char *text)
{
    return QRegularExpression::escape(QString::fromUtf8(text));
}

QString dump(const std::vector<Line> &lines)
{
    QStringList texts;
    for (const Line &line : lines)
        texts << line.text;
    return texts.join('\n');
}

TEST(ServiceLog, AnOpenLogsItsBeginningAndItsOutcomeInTheFormTheReadersParse)
{
    const struct
    {
        const char *name;
        MCIERROR refusal;
    } cases[] = {{"accepted", 0}, {"refused", MCIERR_INVALID_FILE}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMci mci;
        mci.refuseOpen(c.refusal);
        // The benchmark turns on debug lines and prefixes each with its time.
        LogCapture log(QStringLiteral("zantor.mci.debug=true"));
        MCI_OPEN_PARMS p;
        p.lpstrDeviceType = "MPEGVideo";
        p.lpstrElementName = "/media/clip.DAT";
        const MCIERROR result =
            mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT | MCI_OPEN_TYPE, &p);
        ASSERT_EQ(result, c.refusal);

        // "<time> opening ..." and "<time> open flags=0x..." start their lines.
        const QRegularExpression begins(
            QStringLiteral("^%1 ").arg(escaped(mci::logline::kOpening)));
        const QRegularExpression ended(
            QStringLiteral("^%1(0x[0-9a-f]+) ").arg(escaped(mci::logline::kOpenFlags)));
        const auto began = log.matching(begins);
        const auto finished = log.matching(ended);
        ASSERT_EQ(began.size(), 1u) << dump(log.lines).toStdString();
        ASSERT_EQ(finished.size(), 1u) << dump(log.lines).toStdString();
        EXPECT_TRUE(began[0].text.contains(QLatin1String("/media/clip.DAT")));
        EXPECT_EQ(ended.match(finished[0].text).captured(1), QStringLiteral("0x2202"));
        // The beginning comes first: the time between the two is the open.
        const auto at = [&](const Line &line) {
            for (std::size_t i = 0; i < log.lines.size(); ++i)
                if (log.lines[i].text == line.text)
                    return i;
            return log.lines.size();
        };
        EXPECT_LT(at(began[0]), at(finished[0]));
    }
}

TEST(ServiceLog, DroppedFramesAreAnInfoLineWithTheCount)
{
    // The benchmark turns on info lines only, and adds up every count it finds.
    LogCapture log(QStringLiteral("zantor.mci.info=true"));
    mci::logFramesDropped(3, 17);
    const QRegularExpression dropped(
        QStringLiteral("%1 (\\d+)$").arg(escaped(mci::logline::kFramesDropped)));
    const auto found = log.matching(dropped);
    ASSERT_EQ(found.size(), 1u) << dump(log.lines).toStdString();
    EXPECT_EQ(found[0].type, QtInfoMsg);
    EXPECT_EQ(dropped.match(found[0].text).captured(1), QStringLiteral("17"));
}

} // namespace
