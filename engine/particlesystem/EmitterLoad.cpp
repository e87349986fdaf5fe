// Reading ".emt" files in their XML and binary forms, with their controllers.
#include "engine/particlesystem/Emitter.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/particlesystem/FileReads.h"
#include "engine/particlesystem/ParticleController.h"

#include <pugixml.hpp>

#include <cstring>
#include <new>

namespace velmara::particlesystem {

namespace {

// Sizes and speeds are stored in hundredths of a pixel.
void scaleToPixels(Emitter& emitter)
{
    // Applied once, after every size and speed field is read, so both forms end in pixels; a file
    // width of 2.5 becomes 250.
    emitter.width *= 100.0f;
    emitter.height *= 100.0f;
    emitter.depth *= 100.0f;
    emitter.maxSpeed *= 100.0f;
    emitter.startSizeFrom *= 100.0f;
    emitter.startSizeTo *= 100.0f;
    emitter.startSpeedFrom *= 100.0f;
    emitter.startSpeedTo *= 100.0f;
}

} // namespace

bool Emitter::load(const String& path)
{
    // Both are reset before reading, so a reload starts from nothing whatever the previous load
    // left.
    clear();
    freePool();
    filesystem::File* file = filesystem::findFile(path);
    if (!file)
        return false;
    // A file that is already open is used as it is.
    if (!file->isOpen() && !file->open())
        return false;
    uint8_t first = 0;
    // The first byte picks the form: binary files start with the magic's zero byte and XML text
    // does not. Seeking back lets either loader read from the start.
    bool ok = readBytes(*file, &first, 1) && file->seek(0);
    if (ok)
        ok = first == 0 ? load_Bin(*file) : load_Xml(*file);
    // Closed whether reading succeeded or not.
    file->close();
    if (ok)
        ok = prepare();
    if (!ok) {
        // Nothing half-read stays behind: no pool, no controllers, no atlas.
        clear();
        freePool();
    }
    return ok;
}

bool Emitter::load_Xml(filesystem::File& file)
{
    const uint32_t size = file.size();
    char* text = new (std::nothrow) char[size + 1];
    if (!text)
        return false;
    bool ok = readBytes(file, text, size);
    pugi::xml_document document;
    // load_buffer parses from its own copy, so the text can be freed right after parsing.
    if (ok)
        ok = bool(document.load_buffer(text, size));
    delete[] text;
    if (!ok)
        return false;
    const pugi::xml_node root = document.child("emitter");
    if (!root)
        return false;

    width = decimalAttribute(root, "width", 0.0f);
    height = decimalAttribute(root, "height", 0.0f);
    depth = decimalAttribute(root, "depth", 0.0f);
    maxParticles = unsignedAttribute(root, "maxparticles", 0);
    maxLifetime = decimalAttribute(root, "maxlifetime", 0.0f);
    maxSpeed = decimalAttribute(root, "maxspeed", 0.0f);
    startDirectionSpread = decimalAttribute(root, "startdirangle", 0.0f);
    startSizeFrom = decimalAttribute(root, "startradiusfrom", 0.0f);
    startSizeTo = decimalAttribute(root, "startradiusto", 0.0f);
    startSpeedFrom = decimalAttribute(root, "startspeedfrom", 0.0f);
    startSpeedTo = decimalAttribute(root, "startspeedto", 0.0f);
    // A missing widthscale or heightscale gives 0 here, not the member's initial 1.
    widthScale = decimalAttribute(root, "widthscale", 0.0f);
    heightScale = decimalAttribute(root, "heightscale", 0.0f);
    flags = unsignedAttribute(root, "flags", 0);
    const uint32_t frame = unsignedAttribute(root, "frame", 0);
    // Set before the atlas so that, without an atlas name, the file's frame stays as read.
    frameIndex = frame;

    const char* atlasName = root.attribute("framesholder").value();
    // Names longer than the binary form's 63-character field are refused in this form too.
    if (std::strlen(atlasName) > kMaxAtlasName)
        return false;
    if (*atlasName)
        setAtlas(loadAtlas(atlasName), frame);
    scaleToPixels(*this);

    // Damaged controllers end the list; the emitter still loads.
    loadCtrls_Xml(root.child("controller"));
    return true;
}

bool Emitter::load_Bin(filesystem::File& file)
{
    uint8_t header[kBinaryHeaderSize];
    // The 128-byte header holds the magic at 0, the controller count at 4 and the frame at 5. Then
    // comes a zero-terminated atlas name in the 64 bytes from 8, and the parameters from 72 to
    // 127. Controller records follow the header.
    if (!readBytes(file, header, kBinaryHeaderSize) || u32At(header) != kBinaryMagic)
        return false;
    const uint8_t count = header[4];
    const uint8_t frame = header[5];
    const char* atlasName = reinterpret_cast<const char*>(header + 8);
    // A name with no zero in its 64 bytes would run past the field, so the file is refused.
    if (!std::memchr(atlasName, 0, kMaxAtlasName + 1))
        return false;

    width = f32At(header + 72);
    height = f32At(header + 76);
    depth = f32At(header + 80);
    flags = u32At(header + 84);
    maxLifetime = f32At(header + 88);
    maxSpeed = f32At(header + 92);
    widthScale = f32At(header + 96);
    heightScale = f32At(header + 100);
    startSpeedFrom = f32At(header + 104);
    startSpeedTo = f32At(header + 108);
    startSizeFrom = f32At(header + 112);
    startSizeTo = f32At(header + 116);
    startDirectionSpread = f32At(header + 120);
    maxParticles = u32At(header + 124);
    frameIndex = frame;

    if (*atlasName)
        setAtlas(loadAtlas(atlasName), frame);
    scaleToPixels(*this);

    // The result is ignored as in the XML form, so the controllers read before a bad record stay.
    loadCtrls_Bin(file, count);
    return true;
}

bool Emitter::loadCtrls_Xml(const pugi::xml_node& first)
{
    // Only siblings named "controller" are visited. A missing "type" gives 0, which no controller
    // has, and so ends the loop.
    for (pugi::xml_node node = first; node; node = node.next_sibling("controller")) {
        ParticleController* controller = createController(unsignedAttribute(node, "type", 0));
        if (!controller)
            return false;
        controller->loadXml(node);
        // Beyond the sixteenth a controller is not used, so not kept either.
        if (!addController(controller))
            delete controller;
    }
    return true;
}

bool Emitter::loadCtrls_Bin(filesystem::File& file, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        if (!readU8(file, type))
            return false;
        // Null also when allocation fails, which ends the list like an unknown type.
        ParticleController* controller = createController(type);
        if (!controller)
            return false;
        if (!controller->loadBin(file)) {
            delete controller;
            return false;
        }
        // The record is read before the capacity check, so the file position reaches the next type
        // byte even for a controller that is then deleted.
        if (!addController(controller))
            delete controller;
    }
    return true;
}

} // namespace velmara::particlesystem
