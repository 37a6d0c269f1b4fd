// Opening media: the address the user types ("打开超级链接"), and the wait of
// every open, during which the windows keep painting and the power key works.
#include "MB001.h"

#include "controls/KemBUTTFT.h"
#include "inputhold.h"
#include "platform/mci/mci.h"
#include "utilities/KemQUFm.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace {

// Blanks and control characters at either end, as a typed answer may carry.
QString trimmedOfControls(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

void TMbFm::N10Click()
{
    if (!m_kemQUFm1->Execute())
        return;
    const QString answer = m_kemQUFm1->AwnserStr();
    if (trimmedOfControls(answer).isEmpty())
        return;
    // The address goes to the device as typed; the play list and the disc
    // fields are left as they were.
    m_kemMedia1->Close();
    ForgetSong();
    m_kemMedia1->SetDeviceType(dtAutoSelect);
    m_kemMedia1->SetFileName(answer);
    if (!OpenMedium())
        return;
    m_kemMedia1->Play();
    FitVideoToView();
    StartStatusTimer();
}

bool TMbFm::OpenMedium()
{
    const QScopedValueRollback<bool> opening(m_opening, true);
    try {
        m_kemMedia1->Open();
    } catch (const EMCIDeviceError &) {
        // Given up because the program is closing: nobody is left to tell.
        if (m_closing)
            return false;
        throw;
    }
    return true;
}

bool TMbFm::WaitForDevice()
{
    if (m_closing)
        return false;
    // A wait inside a wait (a timer's command) blocks as a short open does.
    if (m_pumping)
        return true;
    const QScopedValueRollback<bool> pumping(m_pumping, true);
    const shell::InputHold hold(m_kemBUTTT1);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    return !m_closing;
}
