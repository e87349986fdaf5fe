// The game as a process, started from a folder of its own as a user would
// start it: a missing package, a second instance, a crash.
#include "tests/support/TempFolder.h"
#include "tools/dpak/PackageWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A game process with its own user data folder and its stderr in a file.
class GameProcess {
public:
    GameProcess(const std::string& exe, const std::string& dataHome, const std::string& errorFile)
    {
        m_pid = fork();
        if (m_pid == 0) {
            int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                dup2(fd, 1);
            }
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            // Boxes cannot be answered here: without a display they go to stderr.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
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

class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = install.file("ruvo");
        std::filesystem::copy_file(RUVO_EXECUTABLE, exe);
        std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    }
    void writePackages()
    {
        writePackage(install.file("data.dpak"), "settings.xml", "<settings/>");
        writePackage(install.file("localization.dpak"), "localized/strings.csv", "app_name;Ruvo\r\n");
    }
    std::string gameFolder() const { return data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/"; }

    testsupport::TempFolder install;
    testsupport::TempFolder data;
    std::string exe;
};

TEST_F(GameProcessTest, MissingDataPackageStopsWithTheFileNotFoundMessage)
{
    GameProcess game(exe, data.path(), install.file("stderr.txt"));
    int status = game.waitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the game did not stop";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string errors = testsupport::readAll(install.file("stderr.txt"));
    EXPECT_NE(errors.find("'data.dpak' is not found. Please reinstall the application."), std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(gameFolder() + "ruvogame.ini"));
}

TEST_F(GameProcessTest, ASecondInstanceIsRefusedWhileTheFirstRunsOn)
{
    writePackages();
    GameProcess first(exe, data.path(), install.file("first.txt"));
    // The first frame writes the ini: the game runs from then on.
    ASSERT_TRUE(waitForFile(gameFolder() + "ruvogame.ini", std::chrono::seconds(60)))
        << testsupport::readAll(install.file("first.txt"));
    GameProcess second(exe, data.path(), install.file("second.txt"));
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

TEST_F(GameProcessTest, ACrashWritesTheCrashLogWithACallStack)
{
    writePackages();
    GameProcess game(exe, data.path(), install.file("stderr.txt"));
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

} // namespace
