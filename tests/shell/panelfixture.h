// The four windows over a scripted media device, with the error box captured.
#pragma once

#include "shell/MB001.h"
#include "shell/forms.h"
#include "shell/guard.h"
#include "support/scripteddevice.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class PanelFixture : public ::testing::Test
{
protected:
    // A device that plays video, 'length' units long, playing.
    explicit PanelFixture(std::uint32_t length)
    {
        shell::SetErrorPresenter([this](const QString &text, const QString &caption) {
            errors << text;
            captions << caption;
        });
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
        mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 1);
        mci.setStatus(MCI_STATUS_LENGTH, length);
        mci.setMode(MCI_MODE_PLAY);
    }
    ~PanelFixture() override
    {
        shell::SetErrorPresenter([](const QString &, const QString &) {});
    }

    // An (empty) file of that name in the test's folder.
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    // Runs a menu command the way a click does, through the error guard.
    void trigger(const QString &text)
    {
        for (QAction *menu : forms.MbFm()->PopupMenu1()->actions())
            if (menu->menu())
                for (QAction *item : menu->menu()->actions())
                    if (item->text() == text) {
                        item->trigger();
                        return;
                    }
        FAIL() << "no menu item " << text.toStdString();
    }

    ScriptedMci mci; // before the forms, so their device closes while it logs
    QTemporaryDir dir;
    Forms forms;
    QStringList errors;
    QStringList captions; // of the error boxes, empty for the program's name
};
