// TKemTop: the stay-on-top switch. Its owner form is kept over normal
// windows while KemTop is true, and is a normal window again when it is false.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class TKemTop : public QObject
{
    Q_OBJECT
public:
    // The owner also owns the component. A new component makes its form
    // topmost at once; the form's own setting usually follows.
    explicit TKemTop(QObject *owner);
    // Leaves the form outside the band.
    ~TKemTop() override;

    bool KemTop() const { return m_kemTop; }
    // Each call reaches the window system, even with the value it already
    // has. With an owner that is no form the value is only stored.
    void SetKemTop(bool value);

private:
    QWidget *OwnerForm() const;

    bool m_kemTop = true;
    QPointer<QObject> m_owner;
};
