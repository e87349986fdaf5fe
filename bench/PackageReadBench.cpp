// Reading the packed entries of the data set's packages (data.dpak and
// localization.dpak of the build folder) through the package provider,
// against inflating the same bytes with zlib (and LZO) directly from
// memory into a buffer of the entry's size. The two sides alternate in one
// process, round by round; the figures are medians over the rounds, and
// the ratio is ours over the bare decoder's, per kind of packing and for
// all the packed entries together.
//
// A read unpacks an entry into the entry's own buffer when it is opened and
// copies out of it into the reader's buffer. The bare decoder followed by
// that one copy (bare_copy_us, ratio_to_copy) shows what of the ratio is the
// copy and what is the provider's own cost per entry; the copy weighs most
// beside LZO, which unpacks the data set's small entries at several
// gigabytes a second.
//
// Our side opens each entry, reads it whole into the caller's buffer and
// closes it, as a reader of the engine does. A set of entries that reads
// in a few microseconds is read over and over within one timed span, long
// enough for the clock; the side that goes first changes from round to
// round, so neither always meets the caches cold.
#include "engine/filesystem/PackageFile.h"
#include "engine/filesystem/PackageProvider.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::filesystem;

constexpr int kRounds = 31;

// One packed entry: the provider's file and where its bytes lie.
struct Entry {
    CompressedPackageFile* file;
    const uint8_t* packed;  // inside the package's bytes read up front
    uint32_t packedSize;
    uint32_t size;
    bool lzo;
};

struct Package {
    std::unique_ptr<PackageProvider> provider;
    std::vector<uint8_t> bytes;
};

std::vector<Package> g_packages;
std::vector<Entry> g_zlib;
std::vector<Entry> g_lzo;
std::vector<Entry> g_all;  // every packed entry, in package order
std::vector<uint8_t> g_out;
std::vector<uint8_t> g_unpacked;  // the bare decoder's output before the copy

bool load(const std::string& path)
{
    Package package;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    package.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    package.provider = std::make_unique<PackageProvider>(String(path.c_str()));
    for (File* file = package.provider->first(); file; file = package.provider->next(file)) {
        auto* packed = dynamic_cast<CompressedPackageFile*>(file);
        if (!packed)
            continue;
        const bool lzo = dynamic_cast<LzoPackageFile*>(file) != nullptr;
        const Entry entry{packed, package.bytes.data() + packed->dataOffset(), packed->packedSize(), packed->size(),
                          lzo};
        (lzo ? g_lzo : g_zlib).push_back(entry);
        g_all.push_back(entry);
        g_out.resize(std::max<std::size_t>(g_out.size(), packed->size()));
        g_unpacked.resize(g_out.size());
    }
    g_packages.push_back(std::move(package));
    return true;
}

bool ours(const std::vector<Entry>& entries)
{
    bool ok = true;
    for (const Entry& e : entries) {
        ok = e.file->open() && e.file->read(g_out.data(), e.size) && ok;
        e.file->close();
    }
    return ok;
}

bool bareZlibEntry(const Entry& e, uint8_t* out)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(e.packed);
    stream.avail_in = e.packedSize;
    stream.next_out = out;
    stream.avail_out = e.size;
    const bool ok = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&stream);
    return ok;
}

bool bareLzoEntry(const Entry& e, uint8_t* out)
{
    lzo_uint length = e.size;
    return lzo1x_decompress_safe(e.packed, e.packedSize, out, &length, nullptr) == LZO_E_OK;
}

bool bareEntry(const Entry& e, uint8_t* out)
{
    return e.lzo ? bareLzoEntry(e, out) : bareZlibEntry(e, out);
}

// Each entry with the decoder of its kind.
bool bare(const std::vector<Entry>& entries)
{
    bool ok = true;
    for (const Entry& e : entries)
        ok = bareEntry(e, g_out.data()) && ok;
    return ok;
}

// Each entry with the decoder of its kind, then copied as a read copies it.
bool bareThenCopy(const std::vector<Entry>& entries)
{
    bool ok = true;
    for (const Entry& e : entries) {
        ok = bareEntry(e, g_unpacked.data()) && ok;
        std::memcpy(g_out.data(), g_unpacked.data(), e.size);
    }
    return ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The seconds of one read of all the entries, over `times` reads.
template <typename Read>
double secondsOf(Read&& read, int times, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        ok = read() && ok;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / times;
}

void compare(benchmark::State& state, const std::vector<Entry>& entries)
{
    if (entries.empty()) {
        state.SkipWithError("the packages hold no entries of this kind");
        return;
    }
    bool ok = ours(entries) && bare(entries);
    // Enough reads in a span for about two milliseconds of the bare decoder.
    const double once = secondsOf([&] { return bare(entries); }, 1, ok);
    const int times = once > 0.0 ? static_cast<int>(std::clamp(0.002 / once, 1.0, 100000.0)) : 1;
    std::vector<double> mine, theirs, copied, ratios, copyRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        if (oursFirst) {
            a = secondsOf([&] { return ours(entries); }, times, ok);
            b = secondsOf([&] { return bare(entries); }, times, ok);
            c = secondsOf([&] { return bareThenCopy(entries); }, times, ok);
        } else {
            c = secondsOf([&] { return bareThenCopy(entries); }, times, ok);
            b = secondsOf([&] { return bare(entries); }, times, ok);
            a = secondsOf([&] { return ours(entries); }, times, ok);
        }
        oursFirst = !oursFirst;
        mine.push_back(a);
        theirs.push_back(b);
        copied.push_back(c);
        ratios.push_back(a / b);
        copyRatios.push_back(a / c);
    }
    if (!ok)
        state.SkipWithError("an entry did not unpack");
    uint64_t bytes = 0;
    for (const Entry& e : entries)
        bytes += e.size;
    state.counters["entries"] = static_cast<double>(entries.size());
    state.counters["unpacked_bytes"] = static_cast<double>(bytes);
    state.counters["ours_us"] = median(mine) * 1e6;
    state.counters["bare_us"] = median(theirs) * 1e6;
    state.counters["ratio"] = median(ratios);
    state.counters["bare_copy_us"] = median(copied) * 1e6;
    state.counters["ratio_to_copy"] = median(copyRatios);
}

void BM_ZlibEntries(benchmark::State& state)
{
    compare(state, g_zlib);
}
BENCHMARK(BM_ZlibEntries)->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

void BM_LzoEntries(benchmark::State& state)
{
    compare(state, g_lzo);
}
BENCHMARK(BM_LzoEntries)->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

// The whole of the data set's packed entries, as a start of the game reads
// them.
void BM_AllEntries(benchmark::State& state)
{
    compare(state, g_all);
}
BENCHMARK(BM_AllEntries)->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

// What the game's start costs for its check of both packages: each one
// opened and its index read, every entry's bounds inside the file. An
// entry's bytes are checked as it is read (BM_AllEntries is that for all).
void BM_StartCheckOfBothPackages(benchmark::State& state)
{
    const std::string folder = VELMARA_BUILD_DIR;
    for (auto _ : state) {
        bool ok = true;
        for (const char* name : {"/data.dpak", "/localization.dpak"}) {
            PackageProvider package(String((folder + name).c_str()));
            ok = package.indexValid() && ok;
        }
        if (!ok)
            state.SkipWithError("a package of the build folder did not pass");
    }
}
BENCHMARK(BM_StartCheckOfBothPackages)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    lzo_init();
    const std::string folder = VELMARA_BUILD_DIR;
    if (!load(folder + "/data.dpak") || !load(folder + "/localization.dpak")) {
        std::fprintf(stderr, "bench_packages: build the data set first (target ruvo_data)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_packages.clear();
    return 0;
}
