/*
 * Turns "Description|*.A;*.B" into Qt's "Description (*.A *.a *.B *.b)", adding a lower-case copy
 * of each pattern.
 */
#include "mediafilter.h"

#include <QStringList>

namespace shell {

QString QtNameFilter(const QString &filter)
{
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    QStringList patterns;
    for (const QString &p : filter.section(QLatin1Char('|'), 1).split(QLatin1Char(';'))) {
        patterns << p;
        // A pattern already in lower case is not repeated.
        if (p.toLower() != p)
            patterns << p.toLower();
    }
    return QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
}

QString MediaNameFilter()
{
    return QtNameFilter(QString::fromUtf8(kMediaFilter));
}

} // namespace shell
