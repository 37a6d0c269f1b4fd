#include "controls/KemFMTopF.h"

#include "platform/windowmanager.h"

#include <QWidget>

TKemTop::TKemTop(QObject *owner) : QObject(owner), m_owner(owner)
{
    SetKemTop(true);
}

TKemTop::~TKemTop()
{
    // With the owner gone there is no window left to take out of the band.
    if (m_owner)
        SetKemTop(false);
}

QWidget *TKemTop::OwnerForm() const
{
    auto *w = qobject_cast<QWidget *>(m_owner.data());
    return w && w->isWindow() ? w : nullptr;
}

void TKemTop::SetKemTop(bool value)
{
    m_kemTop = value;
    if (QWidget *form = OwnerForm())
        windowmanager::SetTopmost(form, value);
}
