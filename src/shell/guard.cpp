/*
 * Keeps one replaceable error presenter, shows texts through it, and runs callables so that a
 * thrown device error or standard exception becomes a shown message instead of leaving the call.
 */
#include "guard.h"

#include "media/KemMEDIAP.h"

#include <QApplication>
#include <QMessageBox>

namespace shell {

namespace {
ErrorPresenter &presenter()
{
    // Built on first use; the default puts a critical box over the active window, captioned with
    // the application's display name when the caption is empty.
    static ErrorPresenter p = [](const QString &text, const QString &caption) {
        QMessageBox::critical(QApplication::activeWindow(),
                              caption.isEmpty() ? QApplication::applicationDisplayName() : caption,
                              text);
    };
    return p;
}
} // namespace

void SetErrorPresenter(ErrorPresenter p)
{
    presenter() = std::move(p);
}

void ShowError(const QString &text, const QString &caption)
{
    presenter()(text, caption);
}

void RunGuarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMCIDeviceError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        // Other standard exceptions show their what() text, read in the local 8-bit encoding.
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace shell
