// The atlases that every object of a kind shares: loaded the first time an
// object asks for one, kept until the level that holds the objects goes.
#pragma once

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

// The shared atlas of a ".tai" path ("interface/ingame.tai"); null when it
// does not load, and asked for again next time.
velmara::video::TextureAtlas* objectAtlas(const char* path);

// The atlas of that base name, loaded anew. A click on the map is taken
// where an object's picture shows (Level::pickObject): unless it holds
// shadows or the interface's pieces, its texture keeps its alpha mask.
// Null when it does not load.
velmara::video::TextureAtlas* loadPickableAtlas(const char* name);

// Deletes every shared atlas. The level calls it once its objects are gone.
void releaseObjectAtlases();

} // namespace ruvo
