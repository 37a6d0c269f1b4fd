#include "forms.h"

#include "MB001.h"
#include "Maxf.h"
#include "WJLBF.h"
#include "XSPFM.h"
#include "accessible.h"
#include "dialogsinfront.h"
#include "keys.h"
#include "platform/windowmanager.h"

#include <QFont>
#include <QStringList>

Forms::Forms()
{
    InstallFontSubstitutes();
    // Screen readers see the program's own controls through these.
    shell::InstallAccessible();
    // Every box and dialog comes up in front of these windows, topmost or not.
    m_dialogs = std::make_unique<shell::DialogsInFront>();
    m_xspf = std::make_unique<Txspf>();
    m_maxFm = std::make_unique<TMaxFm>();
    m_wjlbfm = std::make_unique<TWJLBFM>();
    m_mbFm = std::make_unique<TMbFm>(m_xspf.get(), m_maxFm.get(), m_wjlbfm.get());
    m_xspf->SetControlPanel(m_mbFm.get());
    m_maxFm->SetControlPanel(m_mbFm.get());
    // The player's keys work on the display screen, the panel and in full screen.
    for (QWidget *form :
         {static_cast<QWidget *>(m_xspf.get()), static_cast<QWidget *>(m_mbFm.get()),
          static_cast<QWidget *>(m_maxFm.get())})
        shell::InstallKeys(form, m_mbFm.get());
    // The windows the user works in take the keyboard as they are shown (the
    // modal play list takes it as any modal window does).
    windowmanager::ActivateOnShow(m_xspf.get());
    windowmanager::ActivateOnShow(m_maxFm.get());
    // Menus and drags go by where the toolkit believes its windows are.
    for (QWidget *form :
         {static_cast<QWidget *>(m_xspf.get()), static_cast<QWidget *>(m_mbFm.get()),
          static_cast<QWidget *>(m_maxFm.get()), static_cast<QWidget *>(m_wjlbfm.get())})
        windowmanager::KeepPositionTrue(form);
}

Forms::~Forms()
{
    m_mbFm.reset();
    m_wjlbfm.reset();
    m_maxFm.reset();
    m_xspf.reset();
}

void Forms::Show()
{
    m_xspf->show();
}

void Forms::InstallFontSubstitutes()
{
    // The interface's Chinese faces, mapped onto the CJK fonts Debian ships.
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"),
                             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), cjk);
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               QStringList{QStringLiteral("AR PL UKai CN")} + cjk);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}
