// A scripted media device for tests: every device opened while a ScriptedMci
// lives is a ScriptedDevice that logs each command it gets and answers what
// the test scripted. Nothing a command does changes the answers.
//
//   ScriptedMci mci;                                  // installs the factory
//   mci.setStatus(MCI_STATUS_LENGTH, 250);
//   mci.setDevCaps(MCI_GETDEVCAPS_HAS_VIDEO, 1);
//   mci.setResult(MCI_RESUME, MCIERR_UNSUPPORTED_FUNCTION);
//   media.Open(); media.Play();
//   const MciCall *play = mci.last(MCI_PLAY);         // flags, from, callback ...
//   mci.notify(MCI_NOTIFY_SUCCESSFUL);                // as the device would
//   mci.refuseOpen(MCIERR_FILE_NOT_FOUND);            // later opens fail
//
// The log holds every command across devices, MCI_OPEN included (device 0
// and its result when refused). Declare the ScriptedMci before the objects
// that use it, so they close their devices while it still logs.
#pragma once

#include "platform/mci/mci.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One command as a device received it: the flags and a copy of the members.
struct MciCall
{
    MCIDEVICEID device = 0; // the device's id; 0 for a refused open
    std::uint32_t command = 0;
    std::uint32_t flags = 0;
    MciCallback callback = nullptr;
    std::uint32_t from = 0, to = 0;    // play, record, seek
    std::uint32_t item = 0, track = 0; // status, devcaps
    std::uint32_t frames = 0;          // step
    MciWindowHandle hwnd = 0;          // window
    MciRect rect;                      // put, where (as sent)
    std::uint32_t timeFormat = 0;      // set
    std::uint32_t audio = 0;           // set: MCI_SET_AUDIO_ALL, _LEFT or _RIGHT
    std::string deviceType, element;   // open; element also cue
    MCIERROR result = 0;               // what the device answered
};

class ScriptedMci;

class ScriptedDevice : public mci::Driver
{
public:
    explicit ScriptedDevice(ScriptedMci &script) : m_script(script) {}
    ~ScriptedDevice() override;
    MCIERROR open(const mci::OpenRequest &request) override;

private:
    MCIERROR run(std::uint32_t command, std::uint32_t flags, void *parms) override;
    // Every outcome is the test's to tell (ScriptedMci::notify).
    bool finishesLater(std::uint32_t) const override { return true; }

    ScriptedMci &m_script;
};

class ScriptedMci
{
public:
    ScriptedMci();
    ~ScriptedMci();
    ScriptedMci(const ScriptedMci &) = delete;
    ScriptedMci &operator=(const ScriptedMci &) = delete;

    // Answers (default: result 0, every value 0, empty rectangles).
    void setResult(std::uint32_t command, MCIERROR result) { m_results[command] = result; }
    void refuseOpen(MCIERROR error) { m_openError = error; } // 0 accepts again
    void setStatus(std::uint32_t item, std::uint32_t value) { m_status[item] = value; }
    void setMode(std::uint32_t mciMode) { setStatus(MCI_STATUS_MODE, mciMode); }
    void setTrackPosition(std::uint32_t track, std::uint32_t value) { m_tracks[track] = value; }
    void setDevCaps(std::uint32_t item, std::uint32_t value) { m_devCaps[item] = value; }
    // flag: MCI_ANIM_WHERE_SOURCE or MCI_ANIM_WHERE_DESTINATION
    void setWhere(std::uint32_t flag, MciRect rect) { m_where[flag] = rect; }

    // Posts MM_MCINOTIFY with outcome to the callback of the last command sent
    // with MCI_NOTIFY that the device took, from that command's device. False
    // when there was none.
    bool notify(std::uint32_t outcome);

    // The log
    const std::vector<MciCall> &calls() const { return m_calls; }
    std::vector<MciCall> calls(std::uint32_t command) const;
    const MciCall *last(std::uint32_t command) const; // null when never sent
    std::vector<std::uint32_t> commandSequence() const;
    void clearLog() { m_calls.clear(); }
    int liveDevices() const { return m_liveDevices; }

private:
    friend class ScriptedDevice;
    MCIERROR answer(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void *parms);

    std::map<std::uint32_t, MCIERROR> m_results;
    MCIERROR m_openError = 0;
    std::map<std::uint32_t, std::uint32_t> m_status, m_tracks, m_devCaps;
    std::map<std::uint32_t, MciRect> m_where;
    std::vector<MciCall> m_calls;
    int m_liveDevices = 0;
    // Last member: destroyed first, so devices close while the rest lives.
    std::unique_ptr<mci::ScopedDriverFactory> m_factory;
};
