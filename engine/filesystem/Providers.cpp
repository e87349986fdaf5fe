// The provider registry.
#include "engine/filesystem/Providers.h"

#include "engine/filesystem/IProvider.h"

namespace velmara::filesystem {

// Fixed slots: the first g_providerCount are in use, and every slot after them is null.
IProvider* g_providers[kMaxProviders] = {};
unsigned g_providerCount = 0;

void addProvider(IProvider* provider)
{
    if (!provider || g_providerCount >= kMaxProviders)
        return;
    // A provider registered twice would be searched twice, so a repeat is ignored.
    for (unsigned i = 0; i < g_providerCount; ++i) {
        if (g_providers[i] == provider)
            return;
    }
    g_providers[g_providerCount++] = provider;
}

void removeProvider(IProvider* provider)
{
    for (unsigned i = 0; i < g_providerCount; ++i) {
        if (g_providers[i] != provider)
            continue;
        // Removing B from [A, B, C] moves C into slot 1, nulls slot 2 and leaves a count of 2. A
        // provider that is not registered changes nothing.
        for (unsigned k = i + 1; k < g_providerCount; ++k)
            g_providers[k - 1] = g_providers[k];
        g_providers[--g_providerCount] = nullptr;
        return;
    }
}

void removeAllProviders()
{
    // Only the slots are cleared; the providers themselves are not deleted.
    while (g_providerCount > 0)
        g_providers[--g_providerCount] = nullptr;
}

File* findFile(const String& path)
{
    if (path.empty())
        return nullptr;
    // A provider earlier in the array hides the same path in any later one.
    for (unsigned i = 0; i < g_providerCount; ++i) {
        if (File* file = g_providers[i]->find(path))
            return file;
    }
    return nullptr;
}

} // namespace velmara::filesystem
