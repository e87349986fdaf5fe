// Message boxes. SDL's box has no icons beyond error, warning and
// information and no placement flags; the Win32 flags are mapped onto what
// it has and the rest (topmost, modality) are accepted as given. Where the
// program's main runs the boxes, each box comes from a fresh run of the
// program, waited on apart from SDL so that the signals that end the
// program end the box too.
#include "platform/window/MessageBox.h"

#include "platform/system/LastError.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/WideText.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

struct Script {
    bool running = false;
    std::vector<int> results;
    size_t next = 0;
    std::vector<MessageBoxCall> calls;
};

Script& script()
{
    static Script s;
    return s;
}

struct ButtonSet {
    int ids[4];
    const char* labels[4];
    int count;
};

ButtonSet buttonsOf(UINT type)
{
    ButtonSet set{};
    auto add = [&set](int id, const char* label) {
        set.ids[set.count] = id;
        set.labels[set.count] = label;
        ++set.count;
    };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: add(IDOK, "OK"); add(IDCANCEL, "Cancel"); break;
    case MB_ABORTRETRYIGNORE: add(IDABORT, "Abort"); add(IDRETRY, "Retry"); add(IDIGNORE, "Ignore"); break;
    case MB_YESNOCANCEL: add(IDYES, "Yes"); add(IDNO, "No"); add(IDCANCEL, "Cancel"); break;
    case MB_YESNO: add(IDYES, "Yes"); add(IDNO, "No"); break;
    case MB_RETRYCANCEL: add(IDRETRY, "Retry"); add(IDCANCEL, "Cancel"); break;
    case MB_CANCELTRYCONTINUE: add(IDCANCEL, "Cancel"); add(IDTRYAGAIN, "Try Again"); add(IDCONTINUE, "Continue"); break;
    default: add(IDOK, "OK"); break;
    }
    if ((type & MB_HELP) != 0)
        add(IDHELP, "Help");
    return set;
}

// Set by runMessageBoxProcess: this program's main knows the box runs.
bool g_boxRunsKnown = false;

// How often a box's wait looks for a signal that came on another thread.
constexpr int kWatchMilliseconds = 50;

Uint32 iconFlag(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Shows the box; the pressed button's id, or 0 when SDL cannot show one.
int showBox(HWND owner, const std::string& title, const std::string& body, UINT type)
{
    ButtonSet set = buttonsOf(type);
    unsigned defaultIndex = ((type & MB_DEFMASK) >> 8);
    if (defaultIndex >= static_cast<unsigned>(set.count))
        defaultIndex = 0;
    bool hasCancel = false;
    SDL_MessageBoxButtonData buttons[4];
    for (int i = 0; i < set.count; ++i) {
        Uint32 flags = 0;
        if (static_cast<unsigned>(i) == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (set.ids[i] == IDCANCEL || (set.count == 1 && set.ids[i] == IDOK)) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            hasCancel = true;
        }
        buttons[i] = SDL_MessageBoxButtonData{flags, set.ids[i], set.labels[i]};
    }
    SDL_MessageBoxData data{};
    data.flags = iconFlag(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = sdlWindowOf(owner);
    data.title = title.c_str();
    data.message = body.c_str();
    data.numbuttons = set.count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return 0;
    if (pressed < 0) {
        // Closed without a button: Windows reports the cancel button, or
        // the only one.
        pressed = hasCancel ? (set.count == 1 ? set.ids[0] : IDCANCEL) : set.ids[defaultIndex];
    }
    return pressed;
}

void recordCall(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    script().calls.push_back(MessageBoxCall{owner, text ? std::u16string(text) : std::u16string(),
                                            caption ? std::u16string(caption) : std::u16string(),
                                            text == nullptr, caption == nullptr, type});
}

// The decimal digits of value, without the heap or the formatting functions.
void decimalInto(UINT value, char* out, unsigned size)
{
    char reversed[16];
    unsigned count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < sizeof(reversed));
    unsigned length = count < size ? count : size - 1;
    for (unsigned i = 0; i < length; ++i)
        out[i] = reversed[count - 1 - i];
    out[length] = '\0';
}

// This program's executable into program; false when it cannot be named.
bool ownProgram(char (&program)[4096])
{
    ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0)
        return false;
    program[length] = '\0';
    return true;
}

// Reads the answer of a box's run: the pressed button's id, or -1 when the
// run ended without one. Gives up when the program is asked to end.
int readAnswer(int from)
{
    while (terminationSignal() == 0) {
        pollfd ready{from, POLLIN, 0};
        const int polled = poll(&ready, 1, kWatchMilliseconds);
        if (polled < 0 && errno != EINTR)
            return -1;
        if (polled <= 0)
            continue;
        int answer = 0;
        ssize_t got;
        do {
            got = read(from, &answer, sizeof(answer));
        } while (got < 0 && errno == EINTR);
        return got == static_cast<ssize_t>(sizeof(answer)) ? answer : -1;
    }
    return -1;
}

// Shows the box from a run of the program of its own and waits for the
// answer: the pressed button's id, 0 when the run could show no box or the
// program was asked to end meanwhile (then the run, and the process SDL's
// box forks in it, are ended with it: they form a process group of their
// own), -1 when no run could be started.
int showBoxApart(const std::string& title, const std::string& body, UINT type)
{
    char program[4096];
    if (!ownProgram(program))
        return -1;
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return -1;
    char typeText[16];
    decimalInto(type, typeText, sizeof(typeText));
    pid_t child = fork();
    if (child < 0) {
        close(answer[0]);
        close(answer[1]);
        return -1;
    }
    if (child == 0) {
        setpgid(0, 0);
        // A copy of the write end without close-on-exec, named to the run.
        const int kept = dup(answer[1]);
        char keptText[16];
        decimalInto(static_cast<UINT>(kept), keptText, sizeof(keptText));
        char* arguments[] = {program, const_cast<char*>(kMessageBoxRunArgument), typeText,
                             const_cast<char*>(title.c_str()), const_cast<char*>(body.c_str()), keptText, nullptr};
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (kept >= 0)
            execve(program, arguments, environ);
        _exit(127);
    }
    // Set here too, so that the group is there to end whichever runs first.
    setpgid(child, child);
    close(answer[1]);
    int pressed = readAnswer(answer[0]);
    close(answer[0]);
    const bool ending = terminationSignal() != 0;
    if (ending)
        kill(-child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (ending)
        return 0;
    if (pressed < 0)
        return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? -1 : 0;
    return pressed;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    Script& s = script();
    if (s.running) {
        recordCall(owner, text, caption, type);
        return s.next < s.results.size() ? s.results[s.next++] : IDOK;
    }

    std::string body = wideToDisplayText(text);
    std::string title = caption != nullptr ? wideToDisplayText(caption) : std::string("Error");
    // A program asked to end shows no box more; before SDL watches the
    // signals, this box's own watch lets them end the program once the box
    // is gone.
    const TerminationWatch watch = watchTerminationSignals(true);
    int pressed = 0;
    if (terminationSignal() == 0) {
        pressed = g_boxRunsKnown ? showBoxApart(title, body, type) : -1;
        if (pressed < 0) {
            // SDL's box waits inside this process and goes on waiting
            // through a signal, so one that asks to end ends it there.
            setEndAtOnce(true);
            if (terminationSignal() == 0)
                pressed = showBox(owner, title, body, type);
            setEndAtOnce(false);
        }
    }
    endTerminationWatch(watch);
    if (pressed == 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return pressed;
}

bool spawnMessageBox(const char* caption, const char* text, UINT type)
{
    caption = caption ? caption : "Error";
    text = text ? text : "";
    if (script().running) {
        std::u16string wideCaption;
        std::u16string wideText;
        nativeToWide(caption, wideCaption);
        nativeToWide(text, wideText);
        recordCall(nullptr, wideText.c_str(), wideCaption.c_str(), type);
        return true;
    }
    if (!g_boxRunsKnown)
        return false;
    char program[4096];
    if (!ownProgram(program))
        return false;
    char typeText[16];
    decimalInto(type, typeText, sizeof(typeText));
    char* arguments[] = {program, const_cast<char*>(kMessageBoxRunArgument), typeText, const_cast<char*>(caption),
                         const_cast<char*>(text), nullptr};
    // The child reports a failed exec through the pipe; a successful one
    // closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    // _Fork runs no fork handlers, which may take locks the crashed thread
    // holds.
    pid_t child = _Fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(program, arguments, environ);
        int error = errno;
        ssize_t written = write(report[1], &error, sizeof(error));
        (void)written;
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        waitpid(child, nullptr, 0);
        return false;
    }
    return true;
}

bool runMessageBoxProcess(int argc, char** argv)
{
    if ((argc != 5 && argc != 6) || std::strcmp(argv[1], kMessageBoxRunArgument) != 0) {
        g_boxRunsKnown = true;
        return false;
    }
    // The spawning process reports on standard error itself (it knows more
    // to say there), so a box that cannot be shown stays silent.
    int pressed = showBox(nullptr, argv[3], argv[4], static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)));
    if (argc == 6) {
        // The answer goes back to a process that waits for it.
        const int to = std::atoi(argv[5]);
        ssize_t written = write(to, &pressed, sizeof(pressed));
        (void)written;
        close(to);
    }
    SDL_Quit();
    return true;
}

void beginMessageBoxScript(std::vector<int> results)
{
    Script& s = script();
    s.running = true;
    s.results = std::move(results);
    s.next = 0;
    s.calls.clear();
}

const std::vector<MessageBoxCall>& scriptedMessageBoxCalls()
{
    return script().calls;
}

void endMessageBoxScript()
{
    Script& s = script();
    s.running = false;
    s.results.clear();
    s.next = 0;
    s.calls.clear();
}

} // namespace platform
