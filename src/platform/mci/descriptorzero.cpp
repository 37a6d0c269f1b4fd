#include "descriptorzero.h"

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

std::atomic<bool> held{false};

// Async-signal-safe: a close may come from a child between fork and exec.
bool isDevNull(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
}

int closeDescriptor(int fd)
{
    return int(syscall(SYS_close, fd));
}

} // namespace

namespace mci {

void holdDescriptorZero()
{
    if (!isDevNull(0)) {
        const int fd = open("/dev/null", O_RDWR); // 0 itself when the input was closed
        if (fd < 0)
            return;
        if (fd != 0) {
            dup2(fd, 0);
            closeDescriptor(fd);
        }
    }
    held.store(true);
}

} // namespace mci

// Every close(2) the program and the libraries it loads make comes here
// first: the executable exports this one (see src/CMakeLists.txt), and the
// dynamic linker looks in the executable before libc.
extern "C" int close(int fd)
{
    if (fd == 0 && held.load(std::memory_order_relaxed) && isDevNull(0))
        return 0;
    return closeDescriptor(fd);
}
