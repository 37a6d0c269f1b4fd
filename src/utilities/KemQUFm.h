// A one-line text prompt ("打开超级链接"): a small modal dialog whose answer is
// kept and put back in the box the next time it opens.
#pragma once

#include <QObject>
#include <QString>

class TKemQUFm : public QObject
{
    Q_OBJECT
public:
    explicit TKemQUFm(QObject *parent = nullptr) : QObject(parent) {}

    QString QueryStr() const { return m_queryStr; }
    void SetQueryStr(const QString &s) { m_queryStr = s; }
    QString AwnserStr() const { return m_awnserStr; }
    void SetAwnserStr(const QString &s) { m_awnserStr = s; }

    // Runs the dialog modally. True on OK, with AwnserStr set to the typed
    // text unchanged; false on cancel.
    bool Execute();

private:
    QString m_queryStr;
    QString m_awnserStr;
};
