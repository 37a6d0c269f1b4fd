// The command-string interface: what it understands and the codes it gives
// for everything else.
#include "platform/drives/drives.h"
#include "platform/mci/mci.h"
#include "platform/mci/mcistring.h"
#include "support/scripteddevice.h"

#include <gtest/gtest.h>

namespace {

// Spaces and tabs separate words, any run of them counts as one, empty words are dropped and each
// word is lowercased: "SET CDAudio" gives set and cdaudio.
TEST(CommandString, BlanksSeparateWordsHoweverManyAndCaseIsIgnored)
{
    EXPECT_EQ(mci::SplitCommandString("  set all  audio\tall off "),
              (QList<QByteArray>{"set", "all", "audio", "all", "off"}));
    EXPECT_TRUE(mci::SplitCommandString("").isEmpty());
    EXPECT_EQ(mci::SplitCommandString("SET CDAudio"), (QList<QByteArray>{"set", "cdaudio"}));
}

// Each door string yields its code and always leaves the answer empty, even on error. A trailing
// "wait" is accepted but any other extra word is not. A missing word, an unknown keyword, an
// unknown device and a verb other than set each get their own code.
TEST(CommandString, TheDoorStringsAreUnderstoodAndOthersGetAnErrorCode)
{
    // A disc folder in the first optical drive: the tray strings have a drive
    // to act on and act on nothing real.
    drives::ScopedTable table({{'d', {drives::dtCdRom, QString()}}});
    const struct
    {
        const char *command;
        MCIERROR expected;
    } cases[] = {
        {"set cdaudio door open", 0},
        {"set cdaudio door closed", 0},
        {"SET  CDAudio   door  closed wait", 0},
        {"set cdaudio door", MCIERR_MISSING_PARAMETER},
        {"set cdaudio", MCIERR_MISSING_PARAMETER},
        {"set", MCIERR_MISSING_PARAMETER},
        {"set cdaudio door ajar", MCIERR_UNRECOGNIZED_KEYWORD},
        {"set cdaudio lid open", MCIERR_UNRECOGNIZED_KEYWORD},
        {"set cdaudio door open now", MCIERR_UNRECOGNIZED_KEYWORD},
        {"set dvdplayer door open", MCIERR_INVALID_DEVICE_NAME},
        {"play cdaudio", MCIERR_UNRECOGNIZED_COMMAND},
        {"", MCIERR_UNRECOGNIZED_COMMAND},
        {"   ", MCIERR_UNRECOGNIZED_COMMAND},
    };
    for (const auto &c : cases) {
        // Seeded so that an answer the call never touches fails the empty check.
        std::string answer = "stale";
        EXPECT_EQ(mciSendString(c.command, &answer), c.expected) << c.command;
        EXPECT_TRUE(answer.empty()) << c.command;
    }
    EXPECT_EQ(mciSendString(nullptr), MCIERR_NULL_PARAMETER_BLOCK);
}

// A set-audio string for "all" becomes one MCI_SET per open device, in opening order. A numeric
// name reaches only that open device. A string refused while parsing sends nothing. A device's
// refusal becomes the string's result, and the other devices are still asked.
TEST(CommandString, AudioStringsReachEveryOpenDeviceAsASetCommand)
{
    ScriptedMci script;
    const struct
    {
        const char *command;
        MCIERROR expected;
        std::uint32_t flags, audio; // the MCI_SET each device gets; flags 0: none sent
    } cases[] = {
        {"set all audio all off", 0, MCI_SET_AUDIO | MCI_SET_OFF, MCI_SET_AUDIO_ALL},
        {"set all  audio all on", 0, MCI_SET_AUDIO | MCI_SET_ON, MCI_SET_AUDIO_ALL},
        {"SET ALL Audio Left Off", 0, MCI_SET_AUDIO | MCI_SET_OFF, MCI_SET_AUDIO_LEFT},
        {"set all audio right on wait", 0, MCI_SET_AUDIO | MCI_SET_ON, MCI_SET_AUDIO_RIGHT},
        {"set all audio centre off", MCIERR_UNRECOGNIZED_KEYWORD, 0, 0},
        {"set all audio left maybe", MCIERR_UNRECOGNIZED_KEYWORD, 0, 0},
        {"set all audio left off now", MCIERR_UNRECOGNIZED_KEYWORD, 0, 0},
        {"set all video all off", MCIERR_UNRECOGNIZED_KEYWORD, 0, 0},
        {"set all audio left", MCIERR_MISSING_PARAMETER, 0, 0},
        {"set all", MCIERR_MISSING_PARAMETER, 0, 0},
        {"set movie audio all off", MCIERR_INVALID_DEVICE_NAME, 0, 0},
        {"set 0 audio all off", MCIERR_INVALID_DEVICE_NAME, 0, 0},
        {"set 99 audio all off", MCIERR_INVALID_DEVICE_NAME, 0, 0},
        {"set -1 audio all off", MCIERR_INVALID_DEVICE_NAME, 0, 0},
        // 65537 would be device 1 if cut to the identifier's 16 bits.
        {"set 65537 audio all off", MCIERR_INVALID_DEVICE_NAME, 0, 0},
    };
    // With nothing open "all" names no device and the string does nothing.
    EXPECT_EQ(mciSendString("set all audio all off"), 0u);

    // The two devices whose MCI_SET calls the cases below count, kept in opening order.
    MCIDEVICEID ids[2] = {};
    for (MCIDEVICEID &id : ids) {
        MCI_OPEN_PARMS open;
        open.lpstrElementName = "clip.mpg";
        ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &open), 0u);
        id = open.wDeviceID;
    }
    for (const auto &c : cases) {
        script.clearLog();
        EXPECT_EQ(mciSendString(c.command), c.expected) << c.command;
        const std::vector<MciCall> sets = script.calls(MCI_SET);
        // Flags of 0 mark the refused strings, for which no device may be asked.
        if (!c.flags) {
            EXPECT_TRUE(sets.empty()) << c.command;
            continue;
        }
        // Both devices are asked, and sets[i] must belong to ids[i], so the fan-out follows the
        // order of opening.
        ASSERT_EQ(sets.size(), 2u) << c.command;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(sets[i].device, ids[i]) << c.command;
            EXPECT_EQ(sets[i].flags, c.flags) << c.command;
            EXPECT_EQ(sets[i].audio, c.audio) << c.command;
        }
    }

    // One device named by its identifier: only it is asked.
    for (const MCIDEVICEID id : ids) {
        script.clearLog();
        const std::string command = "set " + std::to_string(id) + " audio left off";
        EXPECT_EQ(mciSendString(command.c_str()), 0u) << command;
        const std::vector<MciCall> sets = script.calls(MCI_SET);
        ASSERT_EQ(sets.size(), 1u) << command;
        EXPECT_EQ(sets[0].device, id);
        EXPECT_EQ(sets[0].flags, MCI_SET_AUDIO | MCI_SET_OFF);
        EXPECT_EQ(sets[0].audio, MCI_SET_AUDIO_LEFT);
    }

    // A device that refuses gives the string its error; the others are still asked.
    script.setResult(MCI_SET, MCIERR_UNSUPPORTED_FUNCTION);
    script.clearLog();
    // Both devices refuse, yet both are still asked and the string reports the refusal.
    EXPECT_EQ(mciSendString("set all audio all off"), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(script.calls(MCI_SET).size(), 2u);
    mci::setChannelsForNewDevices({}); // devices opened by later tests hear both
}

// Strings for "all" also set the channels for devices opened later, and each string changes only
// the channel it names: all off followed by left on gives {true, false}. Refused strings change
// nothing. A string for one identifier leaves the setting at its default.
TEST(CommandString, AnAudioStringForAllHoldsForDevicesOpenedLaterAndOneForADeviceDoesNot)
{
    ScriptedMci script;
    using C = mci::AudioChannels;
    const struct
    {
        std::vector<const char *> strings;
        C later;
    } cases[] = {
        {{"set all  audio all off", "set all audio left on"}, C{true, false}},
        {{"set all  audio all off", "set all audio right on"}, C{false, true}},
        {{"set all audio all on"}, C{true, true}},
        {{"set all audio left off"}, C{false, true}},
        {{"set all audio left off", "set all audio right off"}, C{false, false}},
        {{"set all audio left maybe"}, C{true, true}}, // refused: no change
        {{"set all audio left"}, C{true, true}},
    };
    for (const auto &c : cases) {
        // Reset before each case so that no case inherits an earlier one's channels. After a
        // reset, refused strings read {true, true}.
        mci::setChannelsForNewDevices({});
        for (const char *s : c.strings)
            mciSendString(s);
        EXPECT_EQ(mci::channelsForNewDevices(), c.later) << c.strings.back();
    }

    mci::setChannelsForNewDevices({});
    MCI_OPEN_PARMS open;
    open.lpstrElementName = "clip.mpg";
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &open), 0u);
    const std::string one = "set " + std::to_string(open.wDeviceID) + " audio left off";
    EXPECT_EQ(mciSendString(one.c_str()), 0u);
    EXPECT_EQ(mci::channelsForNewDevices(), C{});
}

} // namespace
