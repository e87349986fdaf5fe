// The symbol handler: walks the stack of a crashed thread and names the
// module and function of each address.
#pragma once

#include "platform/system/ExceptionFilter.h"
#include "platform/system/SystemTypes.h"

namespace platform {

constexpr DWORD IMAGE_FILE_MACHINE_I386 = 0x014C;
constexpr DWORD IMAGE_FILE_MACHINE_AMD64 = 0x8664;
constexpr DWORD IMAGE_FILE_MACHINE_ARM64 = 0xAA64;
#if defined(__x86_64__)
constexpr DWORD IMAGE_FILE_MACHINE_HOST = IMAGE_FILE_MACHINE_AMD64;
#elif defined(__aarch64__)
constexpr DWORD IMAGE_FILE_MACHINE_HOST = IMAGE_FILE_MACHINE_ARM64;
#else
constexpr DWORD IMAGE_FILE_MACHINE_HOST = IMAGE_FILE_MACHINE_I386;
#endif

enum ADDRESS_MODE { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat };

struct ADDRESS {
    uint64_t Offset;
    uint16_t Segment;
    ADDRESS_MODE Mode;
};

// One frame of a walk. The caller zeroes it and sets the three addresses
// from the crash context; each StackWalk call then moves it one frame on.
struct STACKFRAME {
    ADDRESS AddrPC;
    ADDRESS AddrReturn;
    ADDRESS AddrFrame;
    ADDRESS AddrStack;
    // The walk's own state: the return addresses captured by the first call.
    void* walkAddresses[256];
    int walkCount;
    int walkNext;
};

using PREAD_PROCESS_MEMORY_ROUTINE = BOOL (*)(HANDLE process, uint64_t base, void* buffer, DWORD size, DWORD* read);
using PFUNCTION_TABLE_ACCESS_ROUTINE = void* (*)(HANDLE process, uint64_t base);
using PGET_MODULE_BASE_ROUTINE = uint64_t (*)(HANDLE process, uint64_t address);

// The loaded image an address lies in.
struct IMAGEHLP_MODULE {
    DWORD SizeOfStruct;
    uint64_t BaseOfImage;
    char ModuleName[32];
    char ImageName[256];  // the image's full path, '/' between components
};

// A function's name, in a record the caller sizes: MaxNameLength characters
// of room (terminator included) start at Name.
struct IMAGEHLP_SYMBOL {
    DWORD SizeOfStruct;
    uint64_t Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength;
    char Name[1];
};

struct IMAGEHLP_LINE {
    DWORD SizeOfStruct;
    void* Key;
    DWORD LineNumber;
    char* FileName;
    uint64_t Address;
};

// Loads the unwinder now, so that no crash has to load it.
BOOL SymInitialize(HANDLE process, const char* searchPath, BOOL invadeProcess);
BOOL SymCleanup(HANDLE process);

// Steps frame to the next frame of the calling thread's stack. The first
// call captures the stack and starts at the frame whose address is the
// context's program counter (the faulting one when called from an exception
// filter), or at the caller's frame when no captured frame matches. Every
// frame but the faulting one gets the address of its call instruction
// (return address - 1), so look-ups name the calling function. FALSE
// when the frames are used up, for a machine other than the host's, or for
// null frame or context.
BOOL StackWalk(DWORD machineType, HANDLE process, HANDLE thread, STACKFRAME* frame, CONTEXT* context,
               PREAD_PROCESS_MEMORY_ROUTINE readMemory, PFUNCTION_TABLE_ACCESS_ROUTINE functionTableAccess,
               PGET_MODULE_BASE_ROUTINE getModuleBase);

// Unwind tables are not handed out; the walk does not need them.
void* SymFunctionTableAccess(HANDLE process, uint64_t base);
// The load address of the image holding address; 0 when none does.
uint64_t SymGetModuleBase(HANDLE process, uint64_t address);

BOOL SymGetModuleInfo(HANDLE process, uint64_t address, IMAGEHLP_MODULE* module);
// Succeeds only for an address inside an exported function's body (programs
// linked with their symbols exported); the name is the linker's name.
BOOL SymGetSymFromAddr(HANDLE process, uint64_t address, uint64_t* displacement, IMAGEHLP_SYMBOL* symbol);
// There is no line information: always FALSE.
BOOL SymGetLineFromAddr(HANDLE process, uint64_t address, DWORD* displacement, IMAGEHLP_LINE* line);

} // namespace platform
