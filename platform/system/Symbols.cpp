// Stack walks over glibc's backtrace and symbol names through dladdr.
#include "platform/system/Symbols.h"

#include "platform/system/LastError.h"

#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

namespace platform {

namespace {

constexpr uint32_t ERROR_NOT_SUPPORTED = 50;
constexpr uint32_t ERROR_INVALID_ADDRESS = 487;
constexpr uint32_t ERROR_NO_MORE_ITEMS = 259;

void copyBounded(char* target, size_t size, const char* text)
{
    if (size == 0) {
        return;
    }
    size_t n = 0;
    while (text && text[n] != '\0' && n + 1 < size) {
        target[n] = text[n];
        ++n;
    }
    target[n] = '\0';
}

void setAddress(ADDRESS* address, uint64_t offset)
{
    address->Offset = offset;
    address->Segment = 0;
    address->Mode = AddrModeFlat;
}

// Captures the calling thread's stack and finds where the walk starts: at
// the context's program counter, else at the walk's caller, else at the top.
bool startWalk(STACKFRAME* frame, const CONTEXT* context, const void* caller)
{
    const int capacity = static_cast<int>(sizeof(frame->walkAddresses) / sizeof(frame->walkAddresses[0]));
    frame->walkCount = backtrace(frame->walkAddresses, capacity);
    if (frame->walkCount <= 0) {
        frame->walkCount = 0;
        return false;
    }
    frame->walkNext = 0;
    for (int i = 0; i < frame->walkCount; ++i) {
        if (reinterpret_cast<uintptr_t>(frame->walkAddresses[i]) == context->ProgramCounter) {
            frame->walkNext = i;
            return true;
        }
    }
    for (int i = 0; i < frame->walkCount; ++i) {
        if (frame->walkAddresses[i] == caller) {
            frame->walkNext = i;
            break;
        }
    }
    return true;
}

} // namespace

BOOL SymInitialize(HANDLE, const char*, BOOL)
{
    void* probe[2];
    backtrace(probe, 2);
    return 1;
}

BOOL SymCleanup(HANDLE)
{
    return 1;
}

BOOL StackWalk(DWORD machineType, HANDLE, HANDLE, STACKFRAME* frame, CONTEXT* context, PREAD_PROCESS_MEMORY_ROUTINE,
               PFUNCTION_TABLE_ACCESS_ROUTINE, PGET_MODULE_BASE_ROUTINE)
{
    if (machineType != IMAGE_FILE_MACHINE_HOST || !frame || !context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool first = frame->walkCount == 0;
    if (first && !startWalk(frame, context, __builtin_return_address(0))) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (frame->walkNext >= frame->walkCount) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return 0;
    }
    const int index = frame->walkNext++;
    uintptr_t pc = reinterpret_cast<uintptr_t>(frame->walkAddresses[index]);
    // Apart from the interrupted frame, the captured addresses are return
    // addresses; after a call that never returns they already lie in the
    // next function, so the frame is placed on the call instruction itself.
    if (pc != context->ProgramCounter && pc != 0) {
        --pc;
    }
    setAddress(&frame->AddrPC, pc);
    const bool hasReturn = index + 1 < frame->walkCount;
    setAddress(&frame->AddrReturn, hasReturn ? reinterpret_cast<uintptr_t>(frame->walkAddresses[index + 1]) : 0);
    // Only the first frame's stack and frame pointers are known.
    setAddress(&frame->AddrStack, first ? context->StackPointer : 0);
    setAddress(&frame->AddrFrame, first ? context->FramePointer : 0);
    return 1;
}

void* SymFunctionTableAccess(HANDLE, uint64_t)
{
    return nullptr;
}

uint64_t SymGetModuleBase(HANDLE, uint64_t address)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &info) == 0) {
        return 0;
    }
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

BOOL SymGetModuleInfo(HANDLE, uint64_t address, IMAGEHLP_MODULE* module)
{
    Dl_info info{};
    if (!module || dladdr(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &info) == 0 || !info.dli_fname) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return 0;
    }
    module->BaseOfImage = reinterpret_cast<uintptr_t>(info.dli_fbase);
    copyBounded(module->ImageName, sizeof(module->ImageName), info.dli_fname);
    const char* slash = std::strrchr(info.dli_fname, '/');
    copyBounded(module->ModuleName, sizeof(module->ModuleName), slash ? slash + 1 : info.dli_fname);
    return 1;
}

BOOL SymGetSymFromAddr(HANDLE, uint64_t address, uint64_t* displacement, IMAGEHLP_SYMBOL* symbol)
{
    Dl_info info{};
    void* extra = nullptr;
    void* where = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    if (!symbol || dladdr1(where, &info, &extra, RTLD_DL_SYMENT) == 0 || !info.dli_sname || !extra) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return 0;
    }
    const auto* entry = static_cast<const ElfW(Sym)*>(extra);
    // dladdr gives the nearest exported symbol below the address; an address
    // past that symbol's body belongs to a function that is not exported.
    const uintptr_t start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    if (address < start || address >= start + entry->st_size) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return 0;
    }
    symbol->Address = start;
    symbol->Size = static_cast<DWORD>(entry->st_size);
    symbol->Flags = 0;
    copyBounded(&symbol->Name[0], symbol->MaxNameLength, info.dli_sname);
    if (displacement) {
        *displacement = address - start;
    }
    return 1;
}

BOOL SymGetLineFromAddr(HANDLE, uint64_t, DWORD*, IMAGEHLP_LINE*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

} // namespace platform
