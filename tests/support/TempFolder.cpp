// Scratch folders for tests that touch the disk.
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace testsupport {

TempFolder::TempFolder()
{
    // An unset or empty TMPDIR falls back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmara-test-XXXXXX";
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back(0);
    // mkdtemp rewrites the XXXXXX in place, so it needs this writable, null-terminated copy. When
    // it fails, m_path stays empty.
    if (mkdtemp(text.data()))
        m_path = std::filesystem::canonical(text.data()).string();
}

TempFolder::~TempFolder()
{
    // The error_code overloads keep removal failures from throwing out of a destructor.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

void TempFolder::write(const std::string& relative, const std::string& bytes) const
{
    std::filesystem::path target(file(relative));
    std::filesystem::create_directories(target.parent_path());
    // trunc replaces any earlier content of the file.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::makeFolder(const std::string& relative) const
{
    std::filesystem::create_directories(file(relative));
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CurrentFolderGuard::CurrentFolderGuard() : m_saved(std::filesystem::current_path().string()) {}

CurrentFolderGuard::~CurrentFolderGuard()
{
    std::error_code ignored;
    // A failure to return to the saved folder is ignored so that the destructor does not throw.
    std::filesystem::current_path(m_saved, ignored);
}

} // namespace testsupport
