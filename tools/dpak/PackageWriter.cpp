// Packing entries and laying out the package file.
#include "tools/dpak/PackageWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <lzo/lzo1x.h>
#include <zlib.h>

namespace dpak {

namespace {

// Writes the value least significant byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void putU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Same little-endian order over eight bytes; bytes() uses it only for the entry count after the
// magic.
void putU64(Bytes& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// False only when the file cannot be opened or the stream goes bad while reading; an empty file
// gives true with an empty out.
bool readWhole(const std::filesystem::path& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Any component starting with '.' hides the whole path, so both ".x" and "a/.cache/b" count as
// hidden.
bool isHidden(const std::filesystem::path& relative)
{
    for (const auto& part : relative) {
        std::string text = part.string();
        if (!text.empty() && text[0] == '.')
            return true;
    }
    return false;
}

} // namespace

bool packLzo(const Bytes& data, Bytes& out)
{
    // lzo_init runs once per process through the function-local static; if it failed, every later
    // call returns false.
    static const bool s_ready = lzo_init() == LZO_E_OK;
    if (!s_ready)
        return false;
    std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
    // Room for input that grows instead of shrinking: 1600 bytes get 1600 + 100 + 64 + 3 = 1767.
    // The buffer is then trimmed to the real length.
    out.resize(data.size() + data.size() / 16 + 64 + 3);
    lzo_uint length = out.size();
    if (lzo1x_999_compress(data.data(), data.size(), out.data(), &length, work.data()) != LZO_E_OK)
        return false;
    out.resize(length);
    return true;
}

bool packZlib(const Bytes& data, Bytes& out)
{
    // length is both ways: the capacity going in, and the bytes actually written coming out.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    out.resize(length);
    if (compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

bool PackageWriter::add(const std::string& name, const Bytes& data, EntryType type)
{
    // Both sizes end up in 32-bit fields, so larger inputs are refused here rather than truncated.
    if (data.size() > UINT32_MAX || name.size() > UINT32_MAX)
        return false;
    Bytes packed;
    switch (type) {
    case kStored: packed = data; break;
    case kLzo:
        if (!packLzo(data, packed))
            return false;
        break;
    case kZlib:
        if (!packZlib(data, packed))
            return false;
        break;
    // Reached for a type value outside the three enumerators.
    default: return false;
    }
    addRaw(type, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(packed.size()), name, packed);
    return true;
}

EntryType PackageWriter::addSmallest(const std::string& name, const Bytes& data)
{
    Bytes lzo, zlib;
    // Both codecs run on every entry. A codec that fails is simply not considered, so this never
    // fails.
    bool haveLzo = packLzo(data, lzo);
    bool haveZlib = packZlib(data, zlib);
    EntryType type = kStored;
    size_t best = data.size();
    // Strict less-than means ties keep the earlier choice. Stored wins when nothing is saved, and
    // with data 100, LZO 80 and zlib 80, LZO is chosen.
    if (haveLzo && lzo.size() < best) {
        type = kLzo;
        best = lzo.size();
    }
    if (haveZlib && zlib.size() < best)
        type = kZlib;
    const Bytes& packed = type == kLzo ? lzo : type == kZlib ? zlib : data;
    addRaw(type, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(packed.size()), name, packed);
    return type;
}

bool PackageWriter::add(const std::string& name, const Bytes& data, Choice choice)
{
    switch (choice) {
    // addSmallest cannot fail, so this case always succeeds.
    case Choice::kSmallest: addSmallest(name, data); return true;
    case Choice::kStored: return add(name, data, kStored);
    case Choice::kLzo: return add(name, data, kLzo);
    case Choice::kZlib: return add(name, data, kZlib);
    }
    return false;
}

void PackageWriter::addRaw(uint8_t type, uint32_t unpackedSize, uint32_t packedSize, const std::string& name,
                           const Bytes& packed)
{
    m_entries.push_back(Entry{type, unpackedSize, packedSize, name, packed});
}

void PackageWriter::setDeclaredCount(uint64_t count)
{
    // Once set, this count is written even if it differs from the entries actually added.
    m_countSet = true;
    m_declaredCount = count;
}

Bytes PackageWriter::bytes() const
{
    // Layout: the magic, an 8-byte count, then per entry a type byte, five 32-bit words (unpacked
    // size, zero, packed size, zero, name length), the name without terminator and the packed
    // bytes. That is 1 + 5 * 4 = 21 header bytes, matching kHeaderSize.
    Bytes out = {'d', 'p', 'a', 'k'};
    putU64(out, m_countSet ? m_declaredCount : m_entries.size());
    for (const Entry& entry : m_entries) {
        out.push_back(entry.type);
        putU32(out, entry.unpackedSize);
        putU32(out, 0);
        putU32(out, entry.packedSize);
        putU32(out, 0);
        putU32(out, static_cast<uint32_t>(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.packed.begin(), entry.packed.end());
    }
    return out;
}

bool PackageWriter::write(const std::string& path) const
{
    Bytes data = bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing flushes first, so a failure during the flush shows in the stream state tested next.
    out.close();
    return static_cast<bool>(out);
}

bool packFolder(const std::string& folder, const std::string& output, Choice choice, std::string* error)
{
    namespace fs = std::filesystem;
    // Sets the message only when a pointer was given, and always returns false so each check can
    // return it directly.
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::error_code code;
    if (!fs::is_directory(folder, code))
        return fail("not a folder: " + folder);

    std::vector<std::string> names;
    fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, code);
    if (code)
        return fail("cannot list " + folder + ": " + code.message());
    for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(code)) {
        if (code)
            return fail("cannot list " + folder + ": " + code.message());
        fs::path relative = fs::relative(it->path(), folder, code);
        if (code)
            return fail("cannot list " + it->path().string());
        // A hidden folder is never entered, so nothing below it is listed.
        if (isHidden(relative)) {
            if (it->is_directory(code))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(code))
            names.push_back(relative.generic_string());
    }
    // Sorting makes the entry order independent of the listing order, so the same folder always
    // gives the same package.
    std::sort(names.begin(), names.end());

    PackageWriter writer;
    for (const std::string& name : names) {
        Bytes data;
        if (!readWhole(fs::path(folder) / name, data))
            return fail("cannot read " + name);
        if (data.size() > UINT32_MAX)
            return fail("too large for a package: " + name);
        if (!writer.add(name, data, choice))
            return fail("cannot pack " + name);
    }
    // The file is written only after every entry has packed, so an earlier failure leaves the
    // output untouched.
    if (!writer.write(output))
        return fail("cannot write " + output);
    return true;
}

} // namespace dpak
