// A German locale built for a test into a scratch folder, so that a test
// can check what is written while numbers take a decimal comma.
#pragma once

#include "tests/support/TempFolder.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace testsupport {

// Made current for numbers while the object lives.
class CommaLocale {
public:
    CommaLocale()
    {
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + m_folder.file("de_DE.UTF-8") + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        const char* path = std::getenv("LOCPATH");
        m_hadPath = path != nullptr;
        if (m_hadPath)
            m_savedPath = path;
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        if (m_hadPath)
            setenv("LOCPATH", m_savedPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active() const { return m_active; }

private:
    TempFolder m_folder;
    std::string m_savedPath;
    bool m_hadPath = false;
    bool m_active = false;
};

} // namespace testsupport
