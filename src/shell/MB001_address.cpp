// Opening media: the address the user types ("打开超级链接"), and the wait of
// every open, during which the windows keep painting and say what they wait
// for, Esc gives the open up, and the power key (and Ctrl+Q, and closing the
// display screen) ends the program.
#include "MB001.h"

#include "controls/KemBUTTFT.h"
#include "guard.h"
#include "inputhold.h"
#include "keys.h"
#include "opennotice.h"
#include "platform/mci/mci.h"
#include "platform/mci/mediasource.h"
#include "utilities/KemQUFm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// How long an open goes before the picture's place says it is under way:
// most files open well within it.
constexpr qint64 kNoticeAfterMs = 400;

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
    m_openCancelled = false;
    m_openingAddress = mci::looksLikeAddress(m_kemMedia1->FileName());
    m_openClock.start();
    const auto hideNotice = qScopeGuard([this] { m_openNotice->Hide(); });
    try {
        m_kemMedia1->Open();
    } catch (const EMCIDeviceError &) {
        // Given up because the program is closing (nobody is left to tell)
        // or because the user said so.
        if (m_closing || m_openCancelled)
            return false;
        throw;
    }
    return true;
}

void TMbFm::CancelOpen()
{
    if (m_opening)
        m_openCancelled = true;
}

void TMbFm::KeyWhileOpening(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
        CancelOpen();
        return;
    }
    const QKeySequence pressed(key.keyCombination());
    for (const shell::KeyCommand &k : shell::Keys())
        if (k.whileOpening && k.key == pressed) {
            shell::RunGuarded([&] { k.run(*this); });
            return;
        }
}

bool TMbFm::WaitForDevice()
{
    if (m_closing || m_openCancelled)
        return false;
    // A wait inside a wait (a timer's command) blocks as a short open does.
    if (m_pumping)
        return true;
    const QScopedValueRollback<bool> pumping(m_pumping, true);
    // Past a moment the picture's place says what the player waits for.
    if (m_openClock.elapsed() >= kNoticeAfterMs && m_openNotice->Text().isEmpty())
        m_openNotice->Show(m_openingAddress ? shell::OpenNotice::ConnectingText()
                                            : shell::OpenNotice::OpeningText());
    const shell::InputHold hold(m_kemBUTTT1,
                                [this](const QKeyEvent &key) { KeyWhileOpening(key); });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    return !m_closing && !m_openCancelled;
}
