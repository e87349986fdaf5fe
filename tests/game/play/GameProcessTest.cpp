// The game as a process, started from a folder of its own as a user would
// start it: a missing package, a second instance, a crash, no display, a
// killed instance, a data folder it cannot write.
#include "engine/filesystem/PackageFile.h"
#include "engine/filesystem/PackageProvider.h"
#include "tests/support/TempFolder.h"
#include "tools/dpak/PackageWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How the game finds a display: SDL's dummy driver and no display (boxes
// then go to stderr), the test's own display, or nothing at all.
enum class Video { Dummy, Display, None };

// A game process with its own user data folder, its own lock folder (so
// that games other people run meanwhile do not count as instances) and its
// stderr in a file.
class GameProcess {
public:
    GameProcess(const std::string& exe, const std::string& dataHome, const std::string& errorFile,
                const std::string& lockFolder, Video video = Video::Dummy)
    {
        m_pid = fork();
        if (m_pid == 0) {
            int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                dup2(fd, 1);
            }
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", lockFolder.c_str(), 1);
            if (video != Video::Display) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            if (video == Video::Dummy)
                setenv("SDL_VIDEODRIVER", "dummy", 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Without a session bus SDL does not try D-Bus (which leaks).
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~GameProcess()
    {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    pid_t pid() const { return m_pid; }
    // The exit status once it ended within the time; -1 while it runs on.
    int waitFor(std::chrono::milliseconds limit)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_done = true;
                m_status = status;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    int status() const { return m_status; }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    int m_status = 0;
};

void writePackage(const std::string& path, const std::string& name, const std::string& text)
{
    dpak::PackageWriter writer;
    writer.add(name, dpak::Bytes(text.begin(), text.end()), dpak::EntryType(0));
    ASSERT_TRUE(writer.write(path));
}

bool waitForFile(const std::string& path, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether the file comes to hold text within the limit, while the game runs.
bool waitForText(GameProcess& game, const std::string& path, const std::string& text, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (testsupport::readAll(path).find(text) != std::string::npos)
            return true;
        if (game.waitFor(std::chrono::milliseconds(50)) != -1)
            return testsupport::readAll(path).find(text) != std::string::npos;
    }
    return false;
}

// The files of a folder.
unsigned fileCount(const std::string& folder)
{
    unsigned count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

// A /proc file of a process that may end while it is read: what could be
// read, empty when the process is gone.
std::string readProcFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    ::close(fd);
    return text;
}

// How many times text holds part.
unsigned occurrences(const std::string& text, const std::string& part)
{
    unsigned count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The bytes a process has written so far, from /proc/<pid>/io.
long long bytesWritten(pid_t pid)
{
    const std::string io = readProcFile("/proc/" + std::to_string(pid) + "/io");
    const size_t at = io.find("wchar: ");
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

// The processes this one adopted (it is their subreaper) and what they run.
std::vector<std::pair<pid_t, std::string>> adoptedProcesses()
{
    std::vector<std::pair<pid_t, std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat = readProcFile(entry.path().string() + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2 || parent != getpid())
            continue;
        std::string command = readProcFile(entry.path().string() + "/cmdline");
        for (char& c : command) {
            if (c == '\0')
                c = ' ';
        }
        found.emplace_back(static_cast<pid_t>(std::stoi(name)), command);
    }
    return found;
}

// Ends every adopted process (the crash boxes nobody answers here) and
// returns how many of them were crash boxes.
int endAdoptedBoxes()
{
    int boxes = 0;
    for (int round = 0; round < 10; ++round) {
        auto adopted = adoptedProcesses();
        if (adopted.empty())
            break;
        for (const auto& [pid, command] : adopted) {
            // A box that could not be shown has ended already: a zombie
            // without a command line, still a process of its own.
            if (command.empty() || command.find("--velmara-message-box") != std::string::npos)
                ++boxes;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    return boxes;
}

// The living processes that run the program at exe: a game, and any box it
// shows from a run or a copy of itself.
std::vector<pid_t> processesRunning(const std::string& exe)
{
    std::vector<pid_t> found;
    const std::filesystem::path program = std::filesystem::canonical(exe);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) == program && !error)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = install.file("ruvo");
        std::filesystem::copy_file(RUVO_EXECUTABLE, exe);
        std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    }
    GameProcess start(const std::string& errorFile, Video video = Video::Dummy) const
    {
        return GameProcess(exe, data.path(), install.file(errorFile), locks.path(), video);
    }
    void writePackages()
    {
        writePackage(install.file("data.dpak"), "settings.xml", "<settings/>");
        writePackage(install.file("localization.dpak"), "localized/strings.csv", "app_name;Ruvo\r\n");
    }
    std::string gameFolder() const { return data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/"; }

    testsupport::TempFolder install;
    testsupport::TempFolder data;
    testsupport::TempFolder locks;
    std::string exe;
};

TEST_F(GameProcessTest, MissingDataPackageStopsWithTheFileNotFoundMessage)
{
    GameProcess game = start("stderr.txt");
    int status = game.waitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the game did not stop";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string errors = testsupport::readAll(install.file("stderr.txt"));
    EXPECT_NE(errors.find("'data.dpak' is not found. Please reinstall the application."), std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(gameFolder() + "ruvogame.ini"));
}

// Where the named entry of a package keeps its packed bytes: offset and
// length.
std::pair<uint64_t, uint32_t> entryBytes(const std::string& path, const char* name)
{
    velmara::filesystem::PackageProvider package{velmara::String(path.c_str())};
    const auto* entry = dynamic_cast<velmara::filesystem::PackageFile*>(package.find(velmara::String(name)));
    if (entry == nullptr)
        return {0, 0};
    return {entry->dataOffset(), entry->packedSize()};
}

// Where the first stored entry of the package's bytes states its size: in
// its header, read here from the index as the format lays it out; 0 when
// none is stored.
uint64_t storedSizeField(const std::string& bytes)
{
    const auto word = [&](uint64_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8_t(bytes[at + uint64_t(i)]);
        return value;
    };
    for (uint64_t at = 12; at + 21 <= bytes.size();) {
        if (bytes[at] == 0 && word(at + 9) > 0)
            return at + 1;
        at += 21 + uint64_t(word(at + 17)) + word(at + 9);
    }
    return 0;
}

// Each shipped package cut short at several lengths beside the other one
// whole, as a broken download leaves it, with the lowest bit of its entry
// count flipped (one entry fewer or one more than it holds), or with a
// stored entry's size stated one byte short of its bytes: the
// game names the damaged package, starts nothing and ends as a failure.
// Whole but with the second half of the packed bytes of an entry the main
// menu shows flipped in place, as a bad disk leaves it, the package passes
// the start and the entry is refused as the menu reads it, with the same
// box and end, and no settings saved.
TEST_F(GameProcessTest, AShippedPackageCutShortOrDamagedInPlaceIsRefusedByNameAndTheGameFails)
{
    const std::pair<const char*, const char*> packages[] = {{"data.dpak", "interface/menu.xml"},
                                                            {"localization.dpak", "localized/logo.png"}};
    constexpr size_t kDamagedInPlace = SIZE_MAX;
    constexpr size_t kCountFlipped = SIZE_MAX - 1;
    constexpr size_t kStoredSizeOff = SIZE_MAX - 2;
    for (const auto& [name, menuEntry] : packages) {
        const std::string whole = testsupport::readAll(RUVO_BUILD_DIR "/" + std::string(name));
        ASSERT_GT(whole.size(), 4096u) << name;
        // Nothing, inside the count, inside the first entry's header, half
        // way, all but the last byte, and every byte there.
        const size_t lengths[] = {0, 9, 20, whole.size() / 2, whole.size() - 1, kCountFlipped, kStoredSizeOff,
                                  kDamagedInPlace};
        for (size_t length : lengths) {
            SCOPED_TRACE(std::string(name) + (length == kDamagedInPlace ? " damaged in place"
                                              : length == kCountFlipped ? " with its count flipped"
                                              : length == kStoredSizeOff ? " with a stored size off"
                                                                        : " cut to " + std::to_string(length)));
            for (const auto& other : packages)
                std::filesystem::copy_file(RUVO_BUILD_DIR "/" + std::string(other.first), install.file(other.first),
                                           std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove_all(gameFolder());
            if (length == kDamagedInPlace) {
                const auto [offset, packed] = entryBytes(install.file(name), menuEntry);
                ASSERT_GT(packed, 16u) << menuEntry;
                std::string damaged = whole;
                for (uint64_t at = offset + packed / 2; at < offset + packed; ++at)
                    damaged[at] = char(~damaged[at]);
                install.write(name, damaged);
                velmara::filesystem::PackageProvider package{velmara::String(install.file(name).c_str())};
                ASSERT_TRUE(package.indexValid()) << "only the entry's own bytes are damaged";
            } else if (length == kCountFlipped) {
                std::string flipped = whole;
                flipped[4] = char(flipped[4] ^ 1);
                install.write(name, flipped);
            } else if (length == kStoredSizeOff) {
                // The pictures' package stores its sounds and pictures as
                // they are; the texts' one packs everything.
                const uint64_t at = storedSizeField(whole);
                if (at == 0 && std::string(name) != "data.dpak")
                    continue;
                ASSERT_NE(at, 0u) << "a stored entry";
                std::string shorter = whole;
                uint8_t borrow = 1;
                for (uint64_t i = at; i < at + 4 && borrow != 0; ++i) {
                    borrow = shorter[i] == 0 ? 1 : 0;
                    shorter[i] = char(uint8_t(shorter[i]) - 1);
                }
                install.write(name, shorter);
            } else {
                std::filesystem::resize_file(install.file(name), length);
            }
            GameProcess game = start("stderr.txt");
            const int status = game.waitFor(std::chrono::seconds(60));
            ASSERT_NE(status, -1) << "the game did not stop";
            EXPECT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 1);
            const std::string errors = testsupport::readAll(install.file("stderr.txt"));
            const std::string said =
                std::string("'").append(name).append("' is damaged. Please reinstall the application.");
            EXPECT_NE(errors.find(said), std::string::npos) << errors;
            EXPECT_FALSE(std::filesystem::exists(gameFolder() + "ruvogame.ini"));
            // The start goes on past a package whose damage lies inside an
            // entry (it makes the users folder), and stops at the index of
            // one cut short or miscounted.
            EXPECT_EQ(std::filesystem::exists(gameFolder() + "users"), length == kDamagedInPlace);
        }
    }
}

// Asked to end by SIGTERM (as a time limit asks it) or by SIGINT (Ctrl+C)
// while the box of a refused package shows, the game ends at once, as the
// refused start ends it, and the box goes with it.
TEST_F(GameProcessTest, AskedToEndWhileItsBoxShowsTheGameEndsWithTheBox)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    writePackages();
    std::filesystem::resize_file(install.file("data.dpak"), 9);
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        GameProcess game = start("stderr.txt", Video::Display);
        // The box shows from a second process of the game's program.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (processesRunning(exe).size() < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(processesRunning(exe).size(), 2u) << testsupport::readAll(install.file("stderr.txt"));
        kill(game.pid(), signal);
        const int status = game.waitFor(std::chrono::seconds(2));
        EXPECT_NE(status, -1) << "the game waits on its box";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!processesRunning(exe).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<pid_t> left = processesRunning(exe);
        EXPECT_TRUE(left.empty()) << "a box stays behind";
        for (pid_t pid : left)
            kill(pid, SIGKILL);
    }
}

TEST_F(GameProcessTest, ASecondInstanceIsRefusedWhileTheFirstRunsOn)
{
    writePackages();
    GameProcess first = start("first.txt");
    // The first frame writes the ini: the game runs from then on.
    ASSERT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
        << testsupport::readAll(install.file("first.txt"));
    GameProcess second = start("second.txt");
    int status = second.waitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the second instance did not stop";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // No box for the refusal.
    std::string errors = testsupport::readAll(install.file("second.txt"));
    EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
    EXPECT_EQ(first.waitFor(std::chrono::milliseconds(200)), -1) << "the first instance stopped";
    // Ended as a closed window ends it: the ini is written again.
    std::filesystem::remove(gameFolder() + "ruvogame.ini");
    kill(first.pid(), SIGTERM);
    status = first.waitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(gameFolder() + "ruvogame.ini"));
}

// Two games on one save folder, each in a session of its own (a runtime
// folder of its own, so neither sees the other's instance mutex): the
// second names the first and ends before it touches the saves.
TEST_F(GameProcessTest, AGameOfAnotherSessionDoesNotRunOnTheSameSaves)
{
    writePackages();
    GameProcess first = start("first.txt");
    ASSERT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
        << testsupport::readAll(install.file("first.txt"));
    std::filesystem::remove(gameFolder() + "ruvogame.ini");
    testsupport::TempFolder otherSession;
    GameProcess second(exe, data.path(), install.file("second.txt"), otherSession.path());
    const int status = second.waitFor(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the second game runs on the same saves";
    const std::string errors = testsupport::readAll(install.file("second.txt"));
    const std::string named = "already running in another session (process " + std::to_string(first.pid()) + ")";
    EXPECT_NE(errors.find(named), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(gameFolder() + "ruvogame.ini")) << "the second game wrote the settings";
}

TEST_F(GameProcessTest, ACrashWritesTheCrashLogWithACallStack)
{
    writePackages();
    GameProcess game = start("stderr.txt");
    ASSERT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
        << testsupport::readAll(install.file("stderr.txt"));
    kill(game.pid(), SIGSEGV);
    int status = game.waitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the game did not end after the crash";
    std::string log = testsupport::readAll(gameFolder() + "ruvogame_crashlog.txt");
    ASSERT_EQ(log.rfind("CallStack functions:\r\n\r\n", 0), 0u) << log;
    std::string stack = log.substr(24);
    EXPECT_NE(stack.find("\r\n"), std::string::npos) << log;
    std::string errors = testsupport::readAll(install.file("stderr.txt"));
    EXPECT_NE(errors.find("Application Exit Error!"), std::string::npos) << errors;
}

TEST_F(GameProcessTest, WithoutADisplayItStopsWithAnErrorInsteadOfRunningUnseen)
{
    writePackages();
    GameProcess game = start("stderr.txt", Video::None);
    int status = game.waitFor(std::chrono::seconds(10));
    ASSERT_NE(status, -1) << "the game ran on without a display";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::string errors = testsupport::readAll(install.file("stderr.txt"));
    EXPECT_NE(errors.find("no display is available"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(gameFolder() + "ruvogame.ini"));
}

TEST_F(GameProcessTest, AKilledInstanceLeavesNoLockThatBlocksOrPilesUp)
{
    writePackages();
    unsigned running = 0;
    for (int i = 0; i < 3; ++i) {
        std::filesystem::remove(gameFolder() + "ruvogame.ini");
        std::string errors = "run" + std::to_string(i) + ".txt";
        GameProcess game = start(errors);
        // The earlier instance was killed: this one starts all the same.
        ASSERT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
            << testsupport::readAll(install.file(errors));
        if (i == 0)
            running = fileCount(locks.path());
        EXPECT_GE(running, 1u);
        EXPECT_LE(fileCount(locks.path()), running) << "lock files pile up";
        if (i == 2) {
            // A live holder still refuses a second instance.
            GameProcess second = start("second.txt");
            int status = second.waitFor(std::chrono::seconds(60));
            ASSERT_NE(status, -1) << "the second instance did not stop";
            EXPECT_TRUE(WIFEXITED(status));
            EXPECT_EQ(game.waitFor(std::chrono::milliseconds(200)), -1) << "the running instance stopped";
        }
        kill(game.pid(), SIGKILL);
        ASSERT_NE(game.waitFor(std::chrono::seconds(10)), -1);
    }
}

TEST_F(GameProcessTest, AnUnwritableDataFolderIsNamedOnceAndTheGameRunsOn)
{
    writePackages();
    // A plain file where the data folder should be: no folder can be made
    // under it, not even by root.
    data.write("home", "not a folder");
    const std::string ini = data.file("home") + "/PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini";
    const std::string named = "\"" + ini + "\"";
    GameProcess game(exe, data.file("home"), install.file("stderr.txt"), locks.path());
    // The first frame tries to save the ini and names it.
    ASSERT_TRUE(waitForText(game, install.file("stderr.txt"), named, std::chrono::seconds(60)))
        << testsupport::readAll(install.file("stderr.txt"));
    // It runs on (that it does not try the save again at every frame is
    // the next test's check, where each try leaves written bytes).
    ASSERT_EQ(game.waitFor(std::chrono::seconds(3)), -1)
        << "the game stopped: " << testsupport::readAll(install.file("stderr.txt"));
    kill(game.pid(), SIGTERM);
    int status = game.waitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string errors = testsupport::readAll(install.file("stderr.txt"));
    EXPECT_EQ(occurrences(errors, named), 1u) << errors;
}

TEST_F(GameProcessTest, AnIniThatCannotBeReplacedIsNotWrittenAgainEveryFrame)
{
    writePackages();
    // A folder in the ini's place: each save writes the new file in full
    // and fails at the rename, as root too.
    data.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini/keep", "");
    std::string named = "\"";
    named.append(gameFolder()).append("ruvogame.ini\"");
    GameProcess game = start("stderr.txt");
    ASSERT_TRUE(waitForText(game, install.file("stderr.txt"), named, std::chrono::seconds(60)))
        << testsupport::readAll(install.file("stderr.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long long before = bytesWritten(game.pid());
    ASSERT_EQ(game.waitFor(std::chrono::seconds(2)), -1)
        << "the game stopped: " << testsupport::readAll(install.file("stderr.txt"));
    const long long after = bytesWritten(game.pid());
    ASSERT_GE(before, 0);
    EXPECT_EQ(after, before) << "the game writes on while nothing changes";
    EXPECT_FALSE(std::filesystem::exists(gameFolder() + "ruvogame.ini.tmp"));
    kill(game.pid(), SIGTERM);
    ASSERT_NE(game.waitFor(std::chrono::seconds(60)), -1) << "the game did not end";
    EXPECT_EQ(occurrences(testsupport::readAll(install.file("stderr.txt")), named), 1u);
}

// The game crashed by a signal while it draws on the display, many times:
// each crash is logged, the process ends soon and abnormally, and the box
// comes from a process of its own that holds no instance lock.
class GameCrashTest : public GameProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameCrashTest, EndsSoonAfterWritingTheLogAndShowsTheBoxApart)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    writePackages();
    const std::string log = gameFolder() + "ruvogame_crashlog.txt";
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::filesystem::remove(log);
        std::filesystem::remove(gameFolder() + "ruvogame.ini");
        std::string errors = "run" + std::to_string(run) + ".txt";
        GameProcess game = start(errors, Video::Display);
        ASSERT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
            << testsupport::readAll(install.file(errors));
        // Somewhere inside the frames that follow.
        std::this_thread::sleep_for(std::chrono::milliseconds(37 * run));
        kill(game.pid(), GetParam());
        int status = game.waitFor(std::chrono::seconds(10));
        ASSERT_NE(status, -1) << "the crashed game hangs";
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) << status;
        EXPECT_EQ(testsupport::readAll(log).rfind("CallStack functions:\r\n\r\n", 0), 0u);
        std::string written = testsupport::readAll(install.file(errors));
        EXPECT_NE(written.find(log), std::string::npos) << written;
        // The box is still open, yet the game starts again at once.
        std::filesystem::remove(gameFolder() + "ruvogame.ini");
        {
            GameProcess next = start("next.txt");
            EXPECT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
                << testsupport::readAll(install.file("next.txt"));
        }
        EXPECT_GE(endAdoptedBoxes(), 1) << "no box was shown: " << testsupport::readAll(install.file(errors));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, GameCrashTest, ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

} // namespace
