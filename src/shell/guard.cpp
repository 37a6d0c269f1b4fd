#include "guard.h"

#include "media/KemMEDIAP.h"

#include <QApplication>
#include <QMessageBox>

namespace shell {

namespace {
ErrorPresenter &presenter()
{
    static ErrorPresenter p = [](const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                              text);
    };
    return p;
}
} // namespace

void SetErrorPresenter(ErrorPresenter p)
{
    presenter() = std::move(p);
}

void ShowError(const QString &text)
{
    presenter()(text);
}

void RunGuarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMCIDeviceError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace shell
