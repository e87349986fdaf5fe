// The crash filter's stack walk and its text of one line per frame.
#include "engine/app/CrashReport.h"

#include "engine/app/CrashLog.h"
#include "platform/system/Com.h"
#include "platform/system/Process.h"
#include "platform/system/Symbols.h"

#include <cstring>

namespace velmara {

namespace {

// Returns what follows the last '/' or '\\': "C:\\a\\b.dll" gives "b.dll", and a path with neither
// separator is returned whole.
const char* fileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

} // namespace

platform::LONG crashExceptionFilter(platform::EXCEPTION_POINTERS* exceptionPointers)
{
    // Without a crash record, a context or a handler to give text to, the crash is handed on
    // untouched.
    if (!exceptionPointers || !exceptionPointers->ExceptionRecord || !exceptionPointers->ContextRecord
        || !app::g_crashHandler) {
        return platform::EXCEPTION_CONTINUE_SEARCH;
    }
    platform::CONTEXT* context = exceptionPointers->ContextRecord;
    // The walk is seeded with the crashing context's program counter, stack pointer and frame
    // pointer, all in flat addressing.
    platform::STACKFRAME frame{};
    frame.AddrPC = {context->ProgramCounter, 0, platform::AddrModeFlat};
    frame.AddrStack = {context->StackPointer, 0, platform::AddrModeFlat};
    frame.AddrFrame = {context->FramePointer, 0, platform::AddrModeFlat};
    // Both buffers are on the stack and sized by kCrashTextSize, so building the report allocates
    // nothing.
    char text[app::kCrashTextSize] = {};
    char line[app::kCrashTextSize] = {};
    unsigned length = 0;

    // The walk ends when StackWalk fails, when it reaches a zero program counter, or when the text
    // has no room for the next line.
    while (platform::StackWalk(platform::IMAGE_FILE_MACHINE_HOST, app::g_process, platform::GetCurrentThread(), &frame,
                               context, nullptr, platform::SymFunctionTableAccess, platform::SymGetModuleBase)
           && frame.AddrPC.Offset != 0) {
        const uint64_t address = frame.AddrPC.Offset;
        app::CrashFrame found{};
        platform::IMAGEHLP_MODULE module{};
        module.SizeOfStruct = sizeof(module);
        if (platform::SymGetModuleInfo(app::g_process, address, &module)) {
            found.moduleImage = module.ImageName;
        }
        // The symbol's name is stored after the structure, so 1024 extra bytes are reserved and
        // MaxNameLength tells the lookup how much room the name has.
        alignas(8) char symbolRoom[sizeof(platform::IMAGEHLP_SYMBOL) + 1024];
        auto* symbol = reinterpret_cast<platform::IMAGEHLP_SYMBOL*>(symbolRoom);
        symbol->SizeOfStruct = sizeof(platform::IMAGEHLP_SYMBOL);
        symbol->MaxNameLength = 1024;
        uint64_t symbolDisplacement = 0;
        if (platform::SymGetSymFromAddr(app::g_process, address, &symbolDisplacement, symbol)) {
            found.symbol = symbol->Name;
        }
        platform::IMAGEHLP_LINE source{};
        source.SizeOfStruct = sizeof(source);
        platform::DWORD lineDisplacement = 0;
        if (platform::SymGetLineFromAddr(app::g_process, address, &lineDisplacement, &source)) {
            found.file = source.FileName;
            found.hasLine = true;
            found.line = source.LineNumber;
        }
        const unsigned lineLength = app::formatCrashFrame(found, line, sizeof(line));
        // A line that does not fit ends the walk; the lines already added are kept.
        if (!app::appendCrashLine(text, &length, sizeof(text), line, lineLength)) {
            break;
        }
    }
    // The handler is called even when no frame was walked, in which case the text is empty.
    app::g_crashHandler(text);
    return platform::EXCEPTION_EXECUTE_HANDLER;
}

// The middle argument is ignored.
void setCrashCallback(app::AssertHandler assertHandler, void*, app::CrashHandler crashHandler)
{
    app::g_assertHandler = assertHandler;
    app::g_crashHandler = crashHandler;
}

// These are the destructor's steps without the timer period and without clearing s_instance.
void shutdownCrashHandler()
{
    app::g_assertHandler = nullptr;
    app::g_crashHandler = nullptr;
    platform::CoUninitialize();
    platform::SetUnhandledExceptionFilter(app::g_previousFilter);
    platform::SymCleanup(app::g_process);
}

} // namespace velmara

namespace velmara::app {

unsigned formatCrashFrame(const CrashFrame& frame, char* line, unsigned size)
{
    if (!line || size == 0) {
        return 0;
    }
    unsigned length = frame.moduleImage ? crashlog::printf(line, size, "%s!", fileNamePart(frame.moduleImage))
                                        : crashlog::printf(line, size, "[unknown module]!");
    if (frame.symbol) {
        crashlog::append(line, size, frame.symbol);
        length = crashlog::append(line, size, "()");
    }
    if (frame.hasLine) {
        if (!frame.symbol && frame.file) {
            crashlog::append(line, size, frame.file);
        }
        char number[kCrashLineNumberSize];
        crashlog::printf(number, sizeof(number), "  Line %u", frame.line);
        length = crashlog::append(line, size, number);
    }
    return length;
}

bool appendCrashLine(char* text, unsigned* length, unsigned size, const char* line, unsigned lineLength)
{
    // The line is accepted only if the line, CR LF and the terminator all fit: with size 4096 and
    // length 4080, a 14-byte line gives 4096 and is refused, while a 13-byte line ends with its
    // terminator at index 4095.
    if (*length + lineLength + 2 >= size) {
        return false;
    }
    std::memcpy(text + *length, line, lineLength);
    text[*length + lineLength] = '\r';
    text[*length + lineLength + 1] = '\n';
    *length += lineLength + 2;
    text[*length] = '\0';
    return true;
}

} // namespace velmara::app
