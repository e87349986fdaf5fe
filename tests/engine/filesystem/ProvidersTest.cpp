/*
 * Tests the global provider list of Providers.h using fake providers. FakeProvider keeps
 * MemoryFile objects under exact key strings and counts its lookups, and MemoryFile answers every
 * File call with a fixed result. The tests show that findFile asks providers in the order they
 * were added and returns the first hit, and that an empty path asks none. They also show that
 * addProvider ignores null, repeats and any provider past the eighth, and that removal closes the
 * gap in order. TearDown clears the list, because the fakes are locals of each test.
 */
#include "engine/filesystem/File.h"
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using velmara::String;
namespace fs = velmara::filesystem;

// Takes its path through File's inherited constructor. Reads always fail and seek, open and close
// always succeed, but isOpen always reports closed.
class MemoryFile : public fs::File {
public:
    using File::File;
    bool read(void*, uint32_t) override { return false; }
    bool seek(uint32_t) override { return true; }
    bool open() override { return true; }
    bool close() override { return true; }
    bool isOpen() override { return false; }
};

// A provider holding files under the keys it is given.
class FakeProvider : public fs::IProvider {
public:
    // The map owns the file, and the returned raw pointer stays valid while the provider lives.
    // Adding a key again replaces the earlier file and destroys it.
    MemoryFile* add(const char* key)
    {
        auto file = std::make_unique<MemoryFile>(String(key));
        MemoryFile* raw = file.get();
        m_files[key] = std::move(file);
        return raw;
    }
    fs::File* find(const String& path) override
    {
        // The count goes up before the search, so misses are counted too.
        ++lookups;
        auto it = m_files.find(path.c_str());
        return it == m_files.end() ? nullptr : it->second.get();
    }
    // The fake cannot be iterated; these tests only use find.
    fs::File* first() override { return nullptr; }
    fs::File* next(fs::File*) override { return nullptr; }

    int lookups = 0;

private:
    std::map<std::string, std::unique_ptr<MemoryFile>> m_files;
};

class Providers : public ::testing::Test {
protected:
    void TearDown() override { fs::removeAllProviders(); }
};

TEST_F(Providers, TheFirstRegisteredProviderWins)
{
    FakeProvider a, b;
    a.add("shared");
    fs::File* fromB = b.add("shared");
    fs::File* onlyB = b.add("only/b");
    // b is added before a, so b's "shared" file must win even though a has the same key.
    fs::addProvider(&b);
    fs::addProvider(&a);
    EXPECT_EQ(fs::findFile(String("shared")), fromB);
    EXPECT_EQ(fs::findFile(String("only/b")), onlyB);
    EXPECT_EQ(fs::findFile(String("nowhere")), nullptr);
}

TEST_F(Providers, AnEmptyPathFindsNothingAndAsksNoProvider)
{
    FakeProvider a;
    a.add("");
    fs::addProvider(&a);
    // A zero lookup count shows that the empty path is refused before any provider is asked, even
    // though a holds a file under the empty key.
    EXPECT_EQ(fs::findFile(String("")), nullptr);
    EXPECT_EQ(a.lookups, 0);
}

TEST_F(Providers, RegistrationIsBoundedAndIgnoresRepeatsAndNull)
{
    // Nine providers, one more than the eight slots that g_providerCount reaches below.
    FakeProvider providers[9];
    fs::addProvider(nullptr);
    for (FakeProvider& provider : providers)
        fs::addProvider(&provider);
    fs::addProvider(&providers[0]);
    // The null provider, the ninth provider and the repeat of providers[0] are all dropped, so the
    // count stays at 8.
    EXPECT_EQ(fs::g_providerCount, 8u);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(fs::g_providers[i], &providers[i]);

    // The ninth provider was never registered, so its file cannot be found.
    providers[8].add("ninth");
    EXPECT_EQ(fs::findFile(String("ninth")), nullptr);
}

TEST_F(Providers, RemovingKeepsTheOrderOfTheRest)
{
    FakeProvider a, b, c, stranger;
    fs::addProvider(&a);
    fs::addProvider(&b);
    fs::addProvider(&c);
    // Removing a provider that was never added leaves the list unchanged.
    fs::removeProvider(&stranger);
    fs::removeProvider(&a);
    ASSERT_EQ(fs::g_providerCount, 2u);
    EXPECT_EQ(fs::g_providers[0], &b);
    EXPECT_EQ(fs::g_providers[1], &c);
    // The slot freed at the end is reset to nullptr.
    EXPECT_EQ(fs::g_providers[2], nullptr);
    // A provider added again after removal goes to the end of the list.
    fs::addProvider(&a);
    EXPECT_EQ(fs::g_providers[2], &a);
    fs::removeAllProviders();
    EXPECT_EQ(fs::g_providerCount, 0u);
    EXPECT_EQ(fs::g_providers[0], nullptr);
}

} // namespace
