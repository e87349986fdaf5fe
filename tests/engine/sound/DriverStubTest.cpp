// The silent driver and the instance's play request.
#include "SoundTestSupport.h"

#include "engine/sound/DriverStub.h"
#include "engine/sound/Instance.h"

#include <gtest/gtest.h>

using namespace velmara::sound;

// The stub reports ready with no error text yet makes no instance; the test expects it to pass the
// format to the reader's close, which CountingReader counts as a real close only while state is
// set, so closes becomes 1 and the state pointer is cleared.
TEST(DriverStub, AcceptsEverythingAndFreesTheReadersState)
{
    DriverStub stub;
    EXPECT_TRUE(stub.initialize(DriverConfig{}));
    EXPECT_TRUE(stub.isReady());
    EXPECT_EQ(stub.getErrorText(), nullptr);
    soundtest::CountingReader reader;
    soundtest::MemoryFile file;
    SoundFormat format = reader.format(100);
    EXPECT_EQ(stub.createInstance(&file, format, 1), nullptr);
    EXPECT_EQ(reader.closes, 1);
    EXPECT_EQ(format.state, nullptr);
    // Without a state (or a reader) there is nothing to close.
    EXPECT_EQ(stub.createInstance(&file, format, 1), nullptr);
    // The sum stays at 1 after the two later calls, so neither the already closed format nor a
    // default one reaches the reader's close again.
    SoundFormat bare;
    EXPECT_EQ(stub.createInstance(&file, bare, 1), nullptr);
    EXPECT_EQ(reader.closes + reader.emptyCloses, 1);
    stub.stopAll();
}

// A new Instance2D keeps its group, starts at full volume and centre pan, and is stopped; a second
// play while playing returns false and leaves loop and start as the first call set them.
TEST(Instance, PlayIsRefusedWhilePlayingAndClearsAPause)
{
    Instance2D* instance = new Instance2D(2);
    EXPECT_EQ(instance->group, 2u);
    EXPECT_EQ(instance->volume, 1.0f);
    EXPECT_EQ(instance->pan, 0.0f);
    EXPECT_EQ(instance->playing, 0);
    instance->paused = 1;
    EXPECT_TRUE(instance->play(true, 1.5f));
    EXPECT_EQ(instance->playing, 1);
    EXPECT_EQ(instance->paused, 0);
    EXPECT_EQ(instance->loop, 1);
    EXPECT_EQ(instance->start, 1.5f);
    EXPECT_FALSE(instance->play(false, 0.0f));
    EXPECT_EQ(instance->loop, 1);
    EXPECT_EQ(instance->start, 1.5f);
    EXPECT_EQ(instance->release(), 0);
}
