// The user name through the process token and the account look-up.
#include "engine/app/UserName.h"

#include "engine/core/Text.h"
#include "platform/system/LastError.h"
#include "platform/system/Process.h"

#include <memory>

namespace velmara::app {

namespace {

// The SID inside the token's user record, or null when it cannot be read.
std::unique_ptr<char[]> readTokenUser(platform::HTOKEN token)
{
    platform::DWORD size = 0;
    // The first call passes no buffer only to learn the record's size; its expected failure is
    // ERROR_INSUFFICIENT_BUFFER, and any other error ends the read.
    if (!platform::GetTokenInformation(token, platform::TokenUser, nullptr, 0, &size)
        && platform::GetLastError() != platform::ERROR_INSUFFICIENT_BUFFER) {
        return nullptr;
    }
    std::unique_ptr<char[]> buffer(new char[size]);
    // The read itself can fail too; its result decides whether a SID exists.
    if (!platform::GetTokenInformation(token, platform::TokenUser, buffer.get(), size, &size)) {
        return nullptr;
    }
    // The raw bytes are returned whole because the SID inside the TOKEN_USER record points into
    // this same buffer, so it must outlive the look-up.
    return buffer;
}

bool lookUpNames(platform::PSID sid, String& userName, String& domainName)
{
    char16_t name[256];
    char16_t domain[256];
    platform::DWORD nameSize = 256;
    platform::DWORD domainSize = 256;
    platform::SID_NAME_USE use{};
    if (platform::LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        // 768 bytes allow three UTF-8 bytes for each of the 256 wide units a name can take.
        char utf8[768];
        wideToUtf8(utf8, sizeof(utf8), name);
        userName = utf8;
        wideToUtf8(utf8, sizeof(utf8), domain);
        domainName = utf8;
        return true;
    }
    if (platform::GetLastError() == platform::ERROR_NONE_MAPPED) {
        // The domain name is left as the caller cleared it, empty.
        userName = "NONE_MAPPED";
        return true;
    }
    return false;
}

} // namespace

bool getUserName(String& userName, String& domainName)
{
    platform::HPROCESS process =
        platform::OpenProcess(platform::PROCESS_QUERY_INFORMATION, 0, platform::GetCurrentProcessId());
    if (!process) {
        return false;
    }
    platform::HTOKEN token = nullptr;
    if (!platform::OpenProcessToken(process, platform::TOKEN_QUERY, &token)) {
        platform::CloseHandle(process);
        return false;
    }
    bool found = false;
    if (std::unique_ptr<char[]> user = readTokenUser(token)) {
        // The names are cleared only once a user record is read; on an earlier failure they keep
        // what the caller passed in.
        userName.clear();
        domainName.clear();
        found = lookUpNames(reinterpret_cast<platform::TOKEN_USER*>(user.get())->User.Sid, userName, domainName);
    }
    platform::CloseHandle(token);
    platform::CloseHandle(process);
    return found;
}

} // namespace velmara::app
