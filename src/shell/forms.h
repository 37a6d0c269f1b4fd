// The program's windows, created in start-up order and living for the whole run.
#pragma once

#include <memory>

class Txspf;
class TMbFm;
class TMaxFm;
class TWJLBFM;
namespace shell {
class DialogsInFront;
}

class Forms
{
public:
    Forms();
    ~Forms();
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    Txspf *xspf() const { return m_xspf.get(); }
    TMbFm *MbFm() const { return m_mbFm.get(); }
    TMaxFm *MaxFm() const { return m_maxFm.get(); }
    TWJLBFM *WJLBFM() const { return m_wjlbfm.get(); }

    // Shows the main window; its first show places and shows the control panel.
    void Show();

    static void InstallFontSubstitutes();

private:
    // Watches the windows for as long as any of them lives.
    std::unique_ptr<shell::DialogsInFront> m_dialogs;
    // Destroyed in reverse order: the control panel (and its media device)
    // goes before the display screen it draws into.
    std::unique_ptr<Txspf> m_xspf;
    std::unique_ptr<TMbFm> m_mbFm;
    std::unique_ptr<TMaxFm> m_maxFm;
    std::unique_ptr<TWJLBFM> m_wjlbfm;
};
