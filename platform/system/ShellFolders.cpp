// Special folders from the XDG base-directory variables.
#include "platform/system/ShellFolders.h"

#include "platform/system/Files.h"
#include "platform/system/Library.h"
#include "platform/system/WideText.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// Compares the whole 16-byte record, whose four fields fill it without padding, so two identifiers
// match only when every field does.
bool sameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Builds the data folder as native text and converts it into out. Returns false when no absolute
// base folder can be found or when the conversion fails.
bool userDataFolder(std::u16string& out)
{
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, so the result is always an absolute path.
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            // When HOME is unusable, the home folder from the password database entry of the real
            // user is tried instead.
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return false;
        folder = home;
        // A HOME of "/" gives "/.local/share" rather than "//.local/share".
        if (folder.back() != '/')
            folder += '/';
        folder += ".local/share";
    }
    // Trailing separators are dropped but a lone "/" is kept: "/data//" becomes "/data".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return nativeToWide(folder, out);
}

} // namespace

HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID& folder, DWORD, HANDLE, char16_t** path)
{
    // Because the output is cleared right after this check, every later failure leaves *path null.
    if (!path)
        return E_INVALIDARG;
    *path = nullptr;
    if (!sameGuid(folder, FOLDERID_RoamingAppData))
        return E_INVALIDARG;
    std::u16string wide;
    if (!userDataFolder(wide))
        return E_FAIL;
    // The extra unit holds the terminator. The caller releases the text with CoTaskMemFree.
    auto* text = static_cast<char16_t*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(char16_t)));
    if (!text)
        return E_OUTOFMEMORY;
    copyWide(wide, text, wide.size() + 1);
    *path = text;
    return S_OK;
}

HRESULT SHGetFolderPathW(HWND_ANY, int csidl, HANDLE, DWORD, char16_t* path)
{
    // The create flag is masked off and otherwise ignored, so 0x801A is accepted as 26. No folder
    // is ever made.
    if (!path || (csidl & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
        return E_INVALIDARG;
    std::u16string wide;
    if (!userDataFolder(wide) || !copyWide(wide, path, MAX_PATH)) {
        path[0] = 0;
        return E_FAIL;
    }
    return S_OK;
}

void* CoTaskMemAlloc(std::size_t size)
{
    // A zero request allocates one byte, so a successful call never returns null.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void* memory)
{
    std::free(memory);
}

namespace {

// The known-folder query is looked up by name in "shell32.dll".
const LibraryExport kShell32Exports[] = {
    {"SHGetKnownFolderPath", reinterpret_cast<FARPROC>(&SHGetKnownFolderPath)},
};
const LibraryRegistration kShell32("shell32.dll", kShell32Exports, 1);

} // namespace

} // namespace platform
