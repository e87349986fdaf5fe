// Thread-local last error, set by every failing call of the layer.
#include "platform/system/LastError.h"

#include <cerrno>

namespace platform {

namespace {
// Each thread keeps its own copy, starting at ERROR_SUCCESS, so a failure on a worker thread
// cannot overwrite the code another thread is about to read.
thread_local uint32_t t_lastError = ERROR_SUCCESS;
}

uint32_t GetLastError()
{
    return t_lastError;
}

void SetLastError(uint32_t code)
{
    t_lastError = code;
}

uint32_t errorFromErrno(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    // Every errno not listed above, such as EISDIR or ENAMETOOLONG, comes out as this one code, so
    // callers cannot tell those causes apart.
    default: return ERROR_INVALID_PARAMETER;
    }
}

} // namespace platform
