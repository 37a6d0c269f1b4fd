// The media device component over the scripted device, for the tests of
// TKemMedia's commands (test_kemmedia.cpp) and of its display and
// notifications (test_kemmedia_display.cpp).
#pragma once

#include "media/KemMEDIAP.h"
#include "support/scripteddevice.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

class KemMediaTest : public ::testing::Test
{
protected:
    // Declared first: the media device closes through it when destroyed.
    ScriptedMci mci;
    QWidget panel;
    std::unique_ptr<TKemMedia> media = std::make_unique<TKemMedia>();

    // Opens a VCD track of the given length; the log starts empty afterwards.
    void open(bool video = true, std::uint32_t length = 250)
    {
        mci.setStatus(MCI_STATUS_LENGTH, length);
        mci.setDevCaps(MCI_GETDEVCAPS_CAN_PLAY, 1);
        mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, video ? 1 : 0);
        mci.setMode(MCI_MODE_STOP);
        media->SetDeviceType(dtVCD);
        media->SetFileName(QStringLiteral("clip.DAT"));
        media->Open();
        mci.clearLog();
    }

    void deliverNotifications()
    {
        QCoreApplication::sendPostedEvents(media.get(), MciNotifyEvent::eventType());
    }
};
