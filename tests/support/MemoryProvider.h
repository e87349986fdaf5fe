// A file provider over files held in memory, for tests that load data by path.
#pragma once

#include "engine/filesystem/IProvider.h"
#include "tests/support/MemoryFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmara::test {

// Serves its files under the paths they were added or aliased as, and counts
// the look-ups of each path.
class MemoryProvider : public filesystem::IProvider {
public:
    using Bytes = std::vector<uint8_t>;

    filesystem::File* find(const String& path) override
    {
        ++lookups[path.c_str()];
        const auto it = m_paths.find(path.c_str());
        return it == m_paths.end() ? nullptr : it->second;
    }
    filesystem::File* first() override { return nullptr; }
    filesystem::File* next(filesystem::File*) override { return nullptr; }

    MemoryFile* add(const std::string& path, Bytes content)
    {
        m_files.push_back(std::make_unique<MemoryFile>(path.c_str(), std::move(content)));
        m_paths[path] = m_files.back().get();
        return m_files.back().get();
    }
    MemoryFile* add(const std::string& path, const std::string& text) { return addText(path, text); }
    MemoryFile* addText(const std::string& path, const std::string& text)
    {
        return add(path, Bytes(text.begin(), text.end()));
    }
    void alias(const std::string& path, MemoryFile* file) { m_paths[path] = file; }

    std::map<std::string, int> lookups;

private:
    std::vector<std::unique_ptr<MemoryFile>> m_files;
    std::map<std::string, MemoryFile*> m_paths;
};

} // namespace velmara::test
