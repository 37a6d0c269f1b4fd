// Asks the user for one line of text in a small modal dialog and keeps the
// answer, which the next call offers again.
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

    // Shows the dialog modally; true when the user confirmed it, and then
    // AwnserStr holds the text exactly as typed.
    bool Execute();

private:
    QString m_queryStr;
    QString m_awnserStr;
};
