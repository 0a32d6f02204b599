/*
 * Reads the named shared-memory object into `bytes` if the effective user owns it, and explains
 * any refusal or failure in `error`. It opens the object read-only, checks the owner with fstat,
 * then reads at most the block size with pread.
 */
#include "sharedblock.h"

#include "notify/calldatablock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h> // shm_open
#include <sys/stat.h>
#include <unistd.h>

SharedBlock SharedBlock::Read(const std::string& name)
{
    SharedBlock block;
    const int fd = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        block.error = "cannot open " + name + ": " + std::strerror(errno);
        return block;
    }
    struct stat status { };
    if (fstat(fd, &status) != 0) {
        block.error = "cannot look at " + name + ": " + std::strerror(errno);
    } else if (status.st_uid != geteuid()) {
        block.error = name + " belongs to another user; not read";
    } else {
        block.bytes.resize(notify::CallDataBlock::Size);
        std::size_t filled = 0;
        // Each pread resumes at offset `filled`; a return of 0 means the object ended early. EINTR
        // retries.
        while (filled < block.bytes.size()) {
            const ssize_t got = pread(
                fd, block.bytes.data() + filled, block.bytes.size() - filled, static_cast<off_t>(filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                block.error = "cannot read " + name + ": " + std::strerror(errno);
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        // A read error drops any partial bytes. A short object keeps what arrived: 40 bytes give
        // 40 bytes and no error.
        block.bytes.resize(block.error.empty() ? filled : 0);
    }
    close(fd);
    return block;
}
