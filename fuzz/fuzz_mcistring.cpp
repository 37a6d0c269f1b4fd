// Command strings as a caller might pass them: any bytes, one string.
#include "platform/mci/mci.h"
#include "platform/mci/mcistring.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The tray strings reach the first optical drive: make it an empty image
    // drive, so that no real tray moves.
    setenv("ZANTOR_CDROM", "/nonexistent/zantor-fuzz.iso", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string command(reinterpret_cast<const char *>(data), size); // stops at a NUL
    mci::SplitCommandString(command.c_str());
    std::string ret;
    mciSendString(command.c_str(), &ret, {});
    return 0;
}
