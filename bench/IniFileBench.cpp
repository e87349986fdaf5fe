// The settings file read and written whole, at sizes far beyond the game's
// own six keys: a hand-edited or damaged file must not hold the start up.
// Each file holds "keyN = N" lines; the folder is removed at the end.
#include "engine/app/IniFile.h"
#include "engine/filesystem/StorageFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace ini = velmara::app::inifile;

class ScratchFolder {
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/velmara_ini_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The path of a file of count keys, written once per count.
std::string fileOfKeys(const ScratchFolder& folder, int64_t count)
{
    const std::string path = folder.file("keys" + std::to_string(count) + ".ini");
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        for (int64_t i = 0; i < count; ++i)
            out << "key" << i << " = " << i << "\r\n";
    }
    return path;
}

const ScratchFolder& scratch()
{
    static ScratchFolder folder;
    return folder;
}

bool load(const std::string& path)
{
    velmara::filesystem::StorageFile file(velmara::String(path.c_str()), nullptr);
    const bool loaded = ini::load(&file);
    file.close();
    return loaded;
}

void BM_IniRead(benchmark::State& state)
{
    const std::string path = fileOfKeys(scratch(), state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ini::clear();
        state.ResumeTiming();
        if (!load(path)) {
            state.SkipWithError("the file cannot be read");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    ini::clear();
}
BENCHMARK(BM_IniRead)->Arg(80000)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IniWrite(benchmark::State& state)
{
    ini::clear();
    if (!load(fileOfKeys(scratch(), state.range(0)))) {
        state.SkipWithError("the file cannot be read");
        return;
    }
    const std::string path = scratch().file("written.ini");
    for (auto _ : state) {
        ini::g_dirty = 1;
        velmara::filesystem::StorageFile file(velmara::String(path.c_str()), nullptr);
        if (!ini::save(&file)) {
            state.SkipWithError("the file cannot be written");
            return;
        }
    }
    ini::clear();
}
BENCHMARK(BM_IniWrite)->Arg(80000)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
