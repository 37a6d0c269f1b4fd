// TKemTop: moves the form that carries it into or out of the band of windows
// that stay above all ordinary ones.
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
    // Applied on every assignment, also when the value does not change. An
    // owner that is not a form only keeps the value.
    void SetKemTop(bool value);

private:
    QWidget *OwnerForm() const;

    bool m_kemTop = true;
    QPointer<QObject> m_owner;
};
