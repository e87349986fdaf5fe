// Loading emitters from both forms of ".emt" file, damaged files included.
#include "engine/particlesystem/Emitter.h"
#include "engine/particlesystem/ParticleControllers.h"
#include "engine/video/DriverStub.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/VertexBuffer.h"
#include "tests/engine/particlesystem/EmitterFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using namespace velmara::particlesystem;
using namespace velmara::test;

// Serves in-memory files and registers the TGA reader through EmitterFilesTest; nothing is added
// here.
class EmitterLoadTest : public EmitterFilesTest {};

TEST_F(EmitterLoadTest, XmlAttributesScaleSizesAndSpeedsOnly)
{
    // Flags 272 equal 0x110.
    provider.add("particles/a.emt",
                 std::string("<emitter width=\"0.5\" height=\"0.25\" depth=\"1\" maxparticles=\"9\" maxlifetime=\"2\" "
                             "maxspeed=\"3\" startdirangle=\"0.5\" startradiusfrom=\"0.1\" startradiusto=\"0.2\" "
                             "startspeedfrom=\"0.5\" startspeedto=\"1.5\" widthscale=\"2\" heightscale=\"0.5\" "
                             "flags=\"272\"/>"));
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/a.emt"));
    // Sizes, speeds and radii are multiplied by 100: 0.5 becomes 50. Lifetime, spread, scales and
    // flags are taken as they are.
    EXPECT_FLOAT_EQ(emitter.width, 50.0f);
    EXPECT_FLOAT_EQ(emitter.height, 25.0f);
    EXPECT_FLOAT_EQ(emitter.depth, 100.0f);
    EXPECT_EQ(emitter.maxParticles, 9u);
    EXPECT_FLOAT_EQ(emitter.maxLifetime, 2.0f);
    EXPECT_FLOAT_EQ(emitter.maxSpeed, 300.0f);
    EXPECT_FLOAT_EQ(emitter.startDirectionSpread, 0.5f);
    EXPECT_FLOAT_EQ(emitter.startSizeFrom, 10.0f);
    EXPECT_FLOAT_EQ(emitter.startSizeTo, 20.0f);
    EXPECT_FLOAT_EQ(emitter.startSpeedFrom, 50.0f);
    EXPECT_FLOAT_EQ(emitter.startSpeedTo, 150.0f);
    EXPECT_FLOAT_EQ(emitter.widthScale, 2.0f);
    EXPECT_FLOAT_EQ(emitter.heightScale, 0.5f);
    EXPECT_EQ(emitter.flags, 0x110u);
    // 2 / (9 + 1): the lifetime divided by one more than the particle maximum.
    EXPECT_FLOAT_EQ(emitter.spawnInterval, 0.2f);
    ASSERT_NE(emitter.pool, nullptr);
    ASSERT_NE(emitter.vertexBuffer, nullptr);
    // Six vertices for each of the 9 particles.
    EXPECT_EQ(emitter.vertexBuffer->vertexCount(), 54u);
    // There is no framesholder attribute, so no atlas is loaded.
    EXPECT_EQ(emitter.atlas, nullptr);
}

TEST_F(EmitterLoadTest, MissingXmlAttributesReadAsZero)
{
    // heightScale is absent and widthScale is empty; both read as 0. A maximum of 0 particles
    // gives no vertex buffer.
    provider.add("particles/a.emt", std::string("<emitter maxparticles=\"\" widthscale=\"\"/>"));
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/a.emt"));
    EXPECT_EQ(emitter.maxParticles, 0u);
    EXPECT_EQ(emitter.widthScale, 0.0f);
    EXPECT_EQ(emitter.heightScale, 0.0f);
    EXPECT_EQ(emitter.vertexBuffer, nullptr);
}

TEST_F(EmitterLoadTest, BinaryHeaderFieldsAtTheirOffsets)
{
    BinaryHeader h;
    h.width = 1;
    h.height = 2;
    h.depth = 3;
    h.flags = 0x201;
    h.maxLifetime = 4;
    h.maxSpeed = 5;
    h.widthScale = 6;
    h.heightScale = 7;
    h.startSpeedFrom = 8;
    h.startSpeedTo = 9;
    h.startSizeFrom = 10;
    h.startSizeTo = 11;
    h.spread = 12;
    h.maxParticles = 13;
    provider.add("particles/b.emt", binaryEmitter(h));
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/b.emt"));
    // Width, height, depth, speeds and start sizes are multiplied by 100; lifetime, scales, spread
    // and flags are not.
    EXPECT_FLOAT_EQ(emitter.width, 100.0f);
    EXPECT_FLOAT_EQ(emitter.height, 200.0f);
    EXPECT_FLOAT_EQ(emitter.depth, 300.0f);
    EXPECT_EQ(emitter.flags, 0x201u);
    EXPECT_FLOAT_EQ(emitter.maxLifetime, 4.0f);
    EXPECT_FLOAT_EQ(emitter.maxSpeed, 500.0f);
    EXPECT_FLOAT_EQ(emitter.widthScale, 6.0f);
    EXPECT_FLOAT_EQ(emitter.heightScale, 7.0f);
    EXPECT_FLOAT_EQ(emitter.startSpeedFrom, 800.0f);
    EXPECT_FLOAT_EQ(emitter.startSpeedTo, 900.0f);
    EXPECT_FLOAT_EQ(emitter.startSizeFrom, 1000.0f);
    EXPECT_FLOAT_EQ(emitter.startSizeTo, 1100.0f);
    EXPECT_FLOAT_EQ(emitter.startDirectionSpread, 12.0f);
    EXPECT_EQ(emitter.maxParticles, 13u);
    // 4 / (13 + 1), the same rule as in the XML form.
    EXPECT_FLOAT_EQ(emitter.spawnInterval, 4.0f / 14.0f);
}

TEST_F(EmitterLoadTest, AtlasFromEitherFormWithItsFrameChecked)
{
    addAtlas(provider, "sparks");
    BinaryHeader h;
    h.atlas = "sparks";
    h.frame = 3;
    provider.add("particles/b.emt", binaryEmitter(h));
    provider.add("particles/x.emt", std::string("<emitter maxparticles=\"2\" framesholder=\"sparks\" frame=\"9\"/>"));
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/b.emt"));
    ASSERT_NE(emitter.atlas, nullptr);
    EXPECT_EQ(emitter.atlas->frameCount(), 4u);
    // Frame 3 lies inside the four-frame atlas, so it is kept.
    EXPECT_EQ(emitter.frameIndex, 3u);
    // Frame 9 of a four-frame atlas would be read past its frames.
    ASSERT_TRUE(emitter.load("particles/x.emt"));
    ASSERT_NE(emitter.atlas, nullptr);
    // The out-of-range frame falls back to 0 while the atlas stays loaded.
    EXPECT_EQ(emitter.frameIndex, 0u);
}

TEST_F(EmitterLoadTest, DamagedFilesFailAndLeaveNothingBehind)
{
    BinaryHeader h;
    Bytes wrongMagic = binaryEmitter(h);
    // Changes one byte of the four-byte signature.
    wrongMagic[3] = 'x';
    provider.add("particles/magic.emt", wrongMagic);
    Bytes shortHeader = binaryEmitter(h);
    // 127 bytes, one short of the header.
    shortHeader.pop_back();
    provider.add("particles/short.emt", shortHeader);
    Bytes unterminated = binaryEmitter(h);
    // Fills the 64-byte name field with no terminating zero.
    std::memset(unterminated.data() + 8, 'n', 64);
    provider.add("particles/name.emt", unterminated);
    // A name of 64 characters does not fit the field in the XML form either.
    provider.add("particles/long.emt", "<emitter maxparticles=\"4\" framesholder=\"" + std::string(64, 'n') + "\"/>");
    provider.add("particles/broken.emt", std::string("<emitter maxparticles=\"4\""));
    provider.add("particles/root.emt", std::string("<particles maxparticles=\"4\"/>"));
    // An empty file; none.emt is never added at all.
    provider.add("particles/empty.emt", Bytes{});
    provider.add("particles/good.emt", binaryEmitter(h));

    for (const char* path : {"particles/magic.emt", "particles/short.emt", "particles/name.emt", "particles/long.emt",
                             "particles/broken.emt", "particles/root.emt", "particles/empty.emt",
                             "particles/none.emt"}) {
        SCOPED_TRACE(path);
        Emitter emitter;
        // A good file is loaded first, so each failure must also undo an earlier successful load.
        ASSERT_TRUE(emitter.load("particles/good.emt"));
        EXPECT_FALSE(emitter.load(path));
        EXPECT_EQ(emitter.pool, nullptr);
        EXPECT_EQ(emitter.vertexBuffer, nullptr);
        EXPECT_EQ(emitter.maxParticles, 0u);
        // Even switched on, the emptied emitter spawns nothing when updated.
        emitter.active = 1;
        emitter.update(0.5f);
        EXPECT_EQ(emitter.liveCount, 0u);
    }
}

// Counts the vertex buffers the emitter hands to the driver and takes back.
class CountingDriver : public video::DriverStub {
public:
    bool registerVertexBuffer(video::VertexBuffer* buffer) override
    {
        // Counted and then passed on, so registration still succeeds as it does on the stub.
        ++registered;
        return DriverStub::registerVertexBuffer(buffer);
    }
    // Only counted; the stub's unregister is not called.
    void unregisterVertexBuffer(video::VertexBuffer*) override { ++unregistered; }
    int registered = 0;
    int unregistered = 0;
};

TEST_F(EmitterLoadTest, VertexBufferIsRegisteredPerLoadAndUnregisteredByClear)
{
    provider.add("particles/a.emt", std::string("<emitter maxparticles=\"3\" maxlifetime=\"1\"/>"));
    CountingDriver driver;
    // The emitter registers its buffer with the global driver. The global is reset before the
    // local driver goes out of scope.
    video::g_driver = &driver;
    {
        Emitter emitter;
        ASSERT_TRUE(emitter.load("particles/a.emt"));
        ASSERT_TRUE(emitter.load("particles/a.emt"));
        EXPECT_EQ(driver.registered, 2);
        // The second load unregisters the buffer from the first load before it registers its own.
        EXPECT_EQ(driver.unregistered, 1);
        emitter.clear();
        EXPECT_EQ(emitter.vertexBuffer, nullptr);
        EXPECT_NE(emitter.pool, nullptr);  // the pool goes with the next load
    }
    video::g_driver = nullptr;
    // clear() made the second unregister; the destructor finds no buffer and makes no third.
    EXPECT_EQ(driver.unregistered, 2);
}

TEST_F(EmitterLoadTest, FileIsClosedAfterLoading)
{
    MemoryFile* file = provider.add("particles/a.emt", std::string("<emitter maxparticles=\"1\"/>"));
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/a.emt"));
    EXPECT_FALSE(file->isOpen());
    // The file is closed exactly once.
    EXPECT_EQ(file->closes, 1);
}

TEST_F(EmitterLoadTest, MaxParticlesAreLimitedToTheLiveArray)
{
    BinaryHeader h;
    h.maxParticles = 0xFFFFFFFFu;
    // The burst flag makes one update spawn every particle at once.
    h.flags = Emitter::kBurst;
    provider.add("particles/b.emt", binaryEmitter(h));
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/b.emt"));
    EXPECT_EQ(emitter.maxParticles, Emitter::kMaxLive);
    emitter.active = 1;
    emitter.update(0.01f);
    // One short update fills the live array to its limit, with no overflow.
    EXPECT_EQ(emitter.liveCount, Emitter::kMaxLive);
}

TEST_F(EmitterLoadTest, BinaryControllerRecordsHaveExactSizes)
{
    BinaryHeader h;
    h.controllerCount = 3;
    Bytes bytes = binaryEmitter(h);
    // A sizer record is a type byte, four floats and a blink byte: 18 bytes.
    bytes.push_back(ParticleControllerSizer::kType);
    for (float value : {0.25f, 2.0f, 0.5f, 0.75f})
        appendF32(bytes, value);
    bytes.push_back(1);  // blink
    bytes.push_back(ParticleControllerAnimator::kType);
    // An animator record is a type byte, a u32 fps and a 32-byte name: 37 bytes. The gravity
    // record is a type byte and one float.
    appendU32(bytes, 12);
    std::string name = "spin";
    // Pads the name to its 32-byte field with zero bytes.
    name.resize(32, '\0');
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(ParticleControllerGravity::kType);
    appendF32(bytes, -3.0f);
    provider.add("particles/c.emt", bytes);

    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/c.emt"));
    ASSERT_EQ(emitter.controllerCount, 3u);
    auto* sizer = static_cast<ParticleControllerSizer*>(emitter.controllers[0]);
    ASSERT_EQ(sizer->type, ParticleControllerSizer::kType);
    EXPECT_EQ(sizer->birth, 0.25f);
    EXPECT_EQ(sizer->peak, 2.0f);
    EXPECT_EQ(sizer->death, 0.5f);
    EXPECT_EQ(sizer->peaktime, 0.75f);
    EXPECT_EQ(sizer->blink, 1);
    auto* animator = static_cast<ParticleControllerAnimator*>(emitter.controllers[1]);
    ASSERT_EQ(animator->type, ParticleControllerAnimator::kType);
    EXPECT_EQ(animator->fps, 12u);
    EXPECT_STREQ(animator->name, "spin");
    auto* gravity = static_cast<ParticleControllerGravity*>(emitter.controllers[2]);
    ASSERT_EQ(gravity->type, ParticleControllerGravity::kType);
    EXPECT_EQ(gravity->gravity, -3.0f);
}

TEST_F(EmitterLoadTest, DamagedControllerRecordsEndTheListButNotTheLoad)
{
    BinaryHeader h;
    h.controllerCount = 3;
    Bytes bytes = binaryEmitter(h);
    // A rotator record, a type byte and one float, is read in full in each variant before the
    // damaged record.
    bytes.push_back(ParticleControllerRotator::kType);
    appendF32(bytes, 2.0f);
    Bytes unknown = bytes;
    // No controller uses type 11, so the list ends after the rotator.
    unknown.push_back(11);
    appendF32(unknown, 1.0f);
    Bytes truncated = bytes;
    truncated.push_back(ParticleControllerWhirl::kType);
    appendF32(truncated, 1.0f);  // the period is missing
    Bytes unterminated = bytes;
    unterminated.push_back(ParticleControllerAnimator::kType);
    appendU32(unterminated, 20);
    // 32 bytes of name with no zero byte.
    unterminated.insert(unterminated.end(), 32, 'z');
    provider.add("particles/unknown.emt", unknown);
    provider.add("particles/truncated.emt", truncated);
    provider.add("particles/unterminated.emt", unterminated);

    for (const char* path : {"particles/unknown.emt", "particles/truncated.emt"}) {
        SCOPED_TRACE(path);
        Emitter emitter;
        // The load still succeeds with only the rotator.
        ASSERT_TRUE(emitter.load(path));
        ASSERT_EQ(emitter.controllerCount, 1u);
        EXPECT_EQ(emitter.controllers[0]->type, ParticleControllerRotator::kType);
    }
    // A name that fills its field keeps 31 characters.
    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/unterminated.emt"));
    ASSERT_EQ(emitter.controllerCount, 2u);
    EXPECT_EQ(std::string(static_cast<ParticleControllerAnimator*>(emitter.controllers[1])->name), std::string(31, 'z'));
}

TEST_F(EmitterLoadTest, XmlControllersEndAtAMissingTypeAndStopAtSixteen)
{
    // Type 1 loads as gravity, 5 as the sizer and 9 as the animator. blink "Yes" reads as 1 and
    // the empty peaktime gives 0.5. The 40-character name keeps 31. The element of another name is
    // skipped, and the controller with no type ends the list, so the type 6 after it is never
    // read.
    std::string text = "<emitter maxparticles=\"1\">"
                       "<controller type=\"1\" gravity=\"2.5\"/>"
                       "<controller type=\"5\" blink=\"Yes\" peaktime=\"\"/>"
                       "<controller type=\"9\" fps=\"7\" name=\"" + std::string(40, 'q') + "\"/>"
                       "<other type=\"6\"/>"
                       "<controller gravity=\"1\"/>"
                       "<controller type=\"6\"/>"
                       "</emitter>";
    provider.add("particles/a.emt", text);
    std::string many = "<emitter maxparticles=\"1\">";
    for (int i = 0; i < 20; ++i)
        many += "<controller type=\"" + std::to_string(1 + i % 10) + "\"/>";
    many += "</emitter>";
    provider.add("particles/many.emt", many);

    Emitter emitter;
    ASSERT_TRUE(emitter.load("particles/a.emt"));
    ASSERT_EQ(emitter.controllerCount, 3u);
    EXPECT_EQ(static_cast<ParticleControllerGravity*>(emitter.controllers[0])->gravity, 2.5f);
    auto* sizer = static_cast<ParticleControllerSizer*>(emitter.controllers[1]);
    EXPECT_EQ(sizer->blink, 1);
    EXPECT_EQ(sizer->peaktime, 0.5f);
    auto* animator = static_cast<ParticleControllerAnimator*>(emitter.controllers[2]);
    EXPECT_EQ(animator->fps, 7u);
    EXPECT_EQ(std::string(animator->name), std::string(31, 'q'));

    // The four beyond the sixteenth are freed (the leak checker watches).
    ASSERT_TRUE(emitter.load("particles/many.emt"));
    EXPECT_EQ(emitter.controllerCount, Emitter::kMaxControllers);
    EXPECT_EQ(emitter.controllers[15]->type, 6);
}

TEST_F(EmitterLoadTest, EveryCutOfABinaryFileLoadsOrFailsCleanly)
{
    // The atlas the header names, so every cut past the header can find it.
    addAtlas(provider, "sparks");
    BinaryHeader h;
    h.atlas = "sparks";
    h.controllerCount = 2;
    Bytes bytes = binaryEmitter(h);
    // A colorer record is a type byte, three u32 colours and a float: 17 bytes. The bouncer is a
    // type byte and two floats: 9 bytes, for 154 bytes in all.
    bytes.push_back(ParticleControllerColorer::kType);
    for (uint32_t value : {0xFF000000u, 0xFF00FF00u, 0xFFFF0000u})
        appendU32(bytes, value);
    appendF32(bytes, 0.5f);
    bytes.push_back(ParticleControllerBouncer::kType);
    appendF32(bytes, 5.0f);
    appendF32(bytes, 0.5f);
    // Each prefix from 1 byte up to the whole file becomes its own file.
    for (size_t size = 1; size <= bytes.size(); ++size) {
        const std::string path = "particles/cut" + std::to_string(size) + ".emt";
        provider.add(path.c_str(), Bytes(bytes.begin(), bytes.begin() + long(size)));
        Emitter emitter;
        const bool loaded = emitter.load(path.c_str());
        EXPECT_EQ(loaded, size >= 128) << size;
        if (loaded) {
            // Below 128 bytes the load fails. From 145 (128 + 17) the colorer is complete, and
            // only the full 154 bytes add the bouncer.
            EXPECT_EQ(emitter.controllerCount, size == bytes.size() ? 2u : size >= 128 + 17 ? 1u : 0u) << size;
        }
    }
}

} // namespace
