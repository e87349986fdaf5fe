// Process snapshots over /proc: the numeric entries are the process ids.
#include "platform/system/ProcessSnapshot.h"

#include "platform/system/Handle.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kErrorNoMoreFiles = 18;

struct ProcessInfo {
    DWORD pid;
    DWORD parentPid;
    DWORD threads;
    char name[64];
};

// The snapshot is taken whole when it is created, as the caller expects a
// list that does not change while it is walked.
class ProcessSnapshot : public KernelObject {
public:
    std::vector<ProcessInfo> processes;
    size_t next = 0;
};

// Reads the name, parent and thread count from /proc/<pid>/stat. The name
// stands in parentheses and may itself hold ") ", so the last ')' ends it.
bool readStat(DWORD pid, ProcessInfo* info)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%u/stat", pid);
    FILE* file = std::fopen(path, "re");
    if (!file)
        return false;
    char text[1024];
    size_t length = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    text[length] = '\0';

    info->pid = pid;
    info->parentPid = 0;
    info->threads = 0;
    info->name[0] = '\0';
    char* open = std::strchr(text, '(');
    char* close = std::strrchr(text, ')');
    if (!open || !close || close < open)
        return true;
    size_t nameLength = static_cast<size_t>(close - open - 1);
    if (nameLength >= sizeof(info->name))
        nameLength = sizeof(info->name) - 1;
    std::memcpy(info->name, open + 1, nameLength);
    info->name[nameLength] = '\0';

    // Fields after the name: state, ppid, pgrp, session, tty, tpgid, flags,
    // minflt, cminflt, majflt, cmajflt, utime, stime, cutime, cstime,
    // priority, nice, num_threads.
    unsigned parent = 0;
    long threads = 0;
    if (std::sscanf(close + 1, " %*c %u %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %ld",
                    &parent, &threads) >= 1) {
        info->parentPid = parent;
        info->threads = threads > 0 ? static_cast<DWORD>(threads) : 0;
    }
    return true;
}

bool isProcessId(const char* name, DWORD* pid)
{
    if (*name < '1' || *name > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(name, &end, 10);
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFul)
        return false;
    *pid = static_cast<DWORD>(value);
    return true;
}

void fillEntry(const ProcessInfo& info, PROCESSENTRY32* entry)
{
    entry->cntUsage = 0;
    entry->th32ProcessID = info.pid;
    entry->th32ParentProcessID = info.parentPid;
    entry->cntThreads = info.threads;
    // Kernel process names are short ASCII texts; other bytes become '?'.
    size_t i = 0;
    for (; info.name[i] != '\0' && i + 1 < sizeof(entry->szExeFile) / sizeof(entry->szExeFile[0]); ++i) {
        unsigned char c = static_cast<unsigned char>(info.name[i]);
        entry->szExeFile[i] = c < 0x80 ? static_cast<char16_t>(c) : u'?';
    }
    entry->szExeFile[i] = u'\0';
}

BOOL nextEntry(HANDLE handle, PROCESSENTRY32* entry, bool restart)
{
    ProcessSnapshot* snapshot = dynamic_cast<ProcessSnapshot*>(KernelObject::fromHandle(handle));
    if (!snapshot) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!entry || entry->dwSize != sizeof(PROCESSENTRY32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (restart)
        snapshot->next = 0;
    if (snapshot->next >= snapshot->processes.size()) {
        SetLastError(kErrorNoMoreFiles);
        return 0;
    }
    fillEntry(snapshot->processes[snapshot->next++], entry);
    return 1;
}

} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD /*processId*/)
{
    if (flags != TH32CS_SNAPPROCESS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DIR* dir = opendir("/proc");
    if (!dir) {
        SetLastError(errorFromErrno(errno));
        return nullptr;
    }
    ProcessSnapshot* snapshot = new ProcessSnapshot;
    while (dirent* item = readdir(dir)) {
        DWORD pid = 0;
        ProcessInfo info;
        // A process that ended since the directory was read is left out.
        if (isProcessId(item->d_name, &pid) && readStat(pid, &info))
            snapshot->processes.push_back(info);
    }
    closedir(dir);
    return static_cast<KernelObject*>(snapshot);
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry)
{
    return nextEntry(snapshot, entry, true);
}

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry)
{
    return nextEntry(snapshot, entry, false);
}

} // namespace platform
