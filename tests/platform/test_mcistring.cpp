// The command-string interface: what it understands and the codes it gives
// for everything else.
#include "platform/drives/drives.h"
#include "platform/mci/mci.h"
#include "platform/mci/mcistring.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandString, BlanksSeparateWordsHoweverManyAndCaseIsIgnored)
{
    EXPECT_EQ(mci::SplitCommandString("  set all  audio\tall off "),
              (QList<QByteArray>{"set", "all", "audio", "all", "off"}));
    EXPECT_TRUE(mci::SplitCommandString("").isEmpty());
    EXPECT_EQ(mci::SplitCommandString("SET CDAudio"), (QList<QByteArray>{"set", "cdaudio"}));
}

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
        std::string answer = "stale";
        EXPECT_EQ(mciSendString(c.command, &answer), c.expected) << c.command;
        EXPECT_TRUE(answer.empty()) << c.command;
    }
    EXPECT_EQ(mciSendString(nullptr), MCIERR_NULL_PARAMETER_BLOCK);
}

} // namespace
