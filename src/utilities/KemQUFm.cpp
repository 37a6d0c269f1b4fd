#include "KemQUFm.h"

#include "KemQUFmF.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

bool TKemQUFm::Execute()
{
    // The dialog lives for this one question.
    auto form = std::make_unique<TKemQUForm>();
    form->Label1()->setText(m_queryStr);
    form->Label1()->adjustSize();
    form->Edit1()->setText(m_awnserStr);
    if (form->exec() != QDialog::Accepted)
        return false;
    m_awnserStr = form->Edit1()->text(); // blanks included
    return true;
}
