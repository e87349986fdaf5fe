// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Absolute, without a trailing "/".
    const std::string& path() const { return m_path; }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes bytes to relative, creating its folders.
    void write(const std::string& relative, const std::string& bytes) const;
    void makeFolder(const std::string& relative) const;

private:
    std::string m_path;
};

// The whole content of a file; empty when it cannot be read.
std::string readAll(const std::string& path);

// The current folder, restored when the guard ends.
class CurrentFolderGuard {
public:
    CurrentFolderGuard();
    ~CurrentFolderGuard();

private:
    std::string m_saved;
};

} // namespace testsupport
