// The scratch folders of the benchmarks that run the whole game: its
// settings, saves and single-instance lock go where neither a ruvo the user
// plays meanwhile nor the next run sees them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace benchsupport {

// The scratch folder: data/ is $XDG_DATA_HOME, run/ is $XDG_RUNTIME_DIR,
// where the guard keeps its lock files. Made on first use, removed when the
// program ends, also after a benchmark that failed.
class ScratchFolders {
public:
    ScratchFolders()
    {
        char root[] = "/tmp/ruvo_bench_XXXXXX";
        if (mkdtemp(root) == nullptr) {
            std::perror("ruvo_bench: mkdtemp");
            std::exit(1);
        }
        m_root = root;
        m_dataHome = m_root + "/data";
        const std::string runtime = m_root + "/run";
        // The guard takes a runtime folder only when it is the user's own.
        if (mkdir(m_dataHome.c_str(), 0700) != 0 || mkdir(runtime.c_str(), 0700) != 0) {
            std::perror("ruvo_bench: mkdir");
            std::filesystem::remove_all(m_root);
            std::exit(1);
        }
        setenv("XDG_DATA_HOME", m_dataHome.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (std::getenv("DISPLAY") == nullptr)
            setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    ~ScratchFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

    const std::string& dataHome() const { return m_dataHome; }
    // The game's settings file in the data folder, with these lines, for
    // the next game started.
    void writeIni(const std::string& lines) const
    {
        const std::filesystem::path folder = m_dataHome + "/PemdalEntertainment/BriskoInteractive/ruvo";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "ruvogame.ini", std::ios::trunc) << lines;
    }

private:
    std::string m_root;
    std::string m_dataHome;
};

// Before any GameApp: the guard looks for its lock folder when the
// application object is made.
inline const ScratchFolders& useScratchFolders()
{
    static ScratchFolders folders;
    return folders;
}

} // namespace benchsupport
