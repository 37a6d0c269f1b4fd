// The player's four windows shown on a real X server, under openbox or under
// no window manager, with the error box captured; and the screen's pixels
// read back to see what it shows.
#pragma once

#include "platform/cursor.h"
#include "shell/MB001.h"
#include "shell/Maxf.h"
#include "shell/XSPFM.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "x11/windowmanager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace x11test {

enum class Manager { Openbox, None };

// Names a test case run under each manager.
inline std::string ManagerName(const ::testing::TestParamInfo<Manager> &param)
{
    return param.param == Manager::Openbox ? "Openbox" : "NoManager";
}

inline bool IsRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
}

inline QRgb ScreenPixel(QPoint p)
{
    return ScreenImage(QRect(p, QSize(1, 1))).pixel(0, 0);
}

// Base is the test's base class (::testing::Test, or TestWithParam<Manager>).
template <typename Base> class FormsOnX : public Base
{
protected:
    // Shows the windows under `manager` with `tools` installed; the test is
    // skipped where that cannot be (no X server, a window manager already
    // running where none should).
    void ShowUnder(Manager manager, const QStringList &tools)
    {
        if (QGuiApplication::platformName() != "xcb" || !HaveTools(tools))
            GTEST_SKIP() << "needs an X server with " << tools.join(" and ").toStdString();
        if (manager == Manager::Openbox) {
            if (!WindowManagerRunning() && !HaveTools({"openbox"}))
                GTEST_SKIP() << "no window manager, and openbox is not installed";
            ASSERT_TRUE(m_wm.Start()) << "openbox did not start";
        } else if (WindowManagerRunning()) {
            GTEST_SKIP() << "a window manager is running";
        }
        shell::SetErrorPresenter([this](const QString &text, const QString &) { errors << text; });
        platform::ResetCursorCounter();
        forms = std::make_unique<Forms>();
        forms->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(display()));
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (forms)
            forms->xspf()->FormClose();
        forms.reset();
        shell::SetErrorPresenter([](const QString &, const QString &) {});
        platform::ResetCursorCounter();
    }
    TMbFm *panel() { return forms->MbFm(); }
    Txspf *display() { return forms->xspf(); }
    TMaxFm *fullScreen() { return forms->MaxFm(); }

    Openbox m_wm;
    std::unique_ptr<Forms> forms;
    QStringList errors;
};

} // namespace x11test
