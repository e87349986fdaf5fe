// Reading a level file in eleven stages, one per call, so that the loading
// screen stays responsive; each stage reads its part of the file.
#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/Sprite.h"
#include "game/app/ReadWholeFile.h"
#include "game/level/Level.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelWorker.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ruvo {

namespace {

// The progress at the end of each stage. The progress is compared with
// these same single-precision values: a double 0.1 lies below 0.1f, and a
// comparison with it would skip the stage after the one that set 0.1f.
constexpr float kStageEnd[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
constexpr unsigned kStageCount = sizeof(kStageEnd) / sizeof(kStageEnd[0]);

const char* const kDefaultRoadAtlas = "roads/sands.tai";

struct PassName {
    const char* name;
    int32_t pass;
};
const PassName kPassNames[] = {
    {"road", 2}, {"ground_objects", 4}, {"ground_ui", 8}, {"objects_shadows", 16}, {"objects", 32}, {"objects_posteffects", 64},
};
constexpr int32_t kObjectsPass = 32;

int32_t passOf(const char* text)
{
    for (const PassName& entry : kPassNames) {
        if (std::strcmp(text, entry.name) == 0)
            return entry.pass;
    }
    return 1;
}

// A float of the file, or the fallback when it is missing or not finite.
float readFloat(const pugi::xml_attribute& attribute, float fallback)
{
    const float value = attribute.as_float(fallback);
    return std::isfinite(value) ? value : fallback;
}

// Amounts and grades below zero mean nothing: they read as 0.
int32_t readCount(const pugi::xml_node& element, const char* name)
{
    return std::max(element.attribute(name).as_int(0), 0);
}

// A space in a pretty-printed file is not a cell: the per-cell texts skip
// white space, so a line break does not shift every later cell.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Calls take(cell, character) for the first 468 cells of the text.
template <typename Take>
void readCells(const char* text, Take take)
{
    uint32_t cell = 0;
    for (const char* c = text; *c != '\0' && cell < LevelGrid::kCellCount; ++c) {
        if (!isBlank(*c))
            take(cell++, *c);
    }
}

// The element children of a node, in document order.
template <typename Visit>
void forEachElement(const pugi::xml_node& parent, Visit visit)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            visit(child);
    }
}

} // namespace

void Level::destroyDocument(pugi::xml_document** document)
{
    if (document == nullptr)
        return;
    delete *document;
    *document = nullptr;
}

bool Level::loadByIterations(const velmara::String* path, pugi::xml_document** document, float* progress)
{
    if (path == nullptr || document == nullptr || progress == nullptr)
        return false;
    const float p = *progress;
    // Loaded: nothing more to do. Tested before the missing document, which
    // the last stage destroyed, so that a further call does not read the
    // file again over the level it made.
    if (p > kStageEnd[kStageCount - 2])
        return true;
    if (*document == nullptr || p <= 0.0f) {
        if (!readFile(path, document))
            return false;
        *progress = kStageEnd[0];
        return true;
    }
    const pugi::xml_node root = (*document)->document_element();
    unsigned stage = 1;
    while (stage < kStageCount && !(p <= kStageEnd[stage - 1]))
        ++stage;
    if (stage >= kStageCount)
        return true;  // a progress that is no number: nothing to do
    bool done = true;
    switch (stage) {
    case 1: done = readSettings(root); break;
    case 2: done = readMusic(root); break;
    case 3: done = readSounds(root); break;
    case 4: readBackground(root); break;
    case 5: readCameraAndRoads(root); break;
    case 6: readNavigationAndClouds(root); break;
    case 7: readObjects(root); break;
    case 8: readDialogsAndScripts(root); break;
    case 9: readUnits(root); break;
    case 10: finishLoading(root, document); break;
    }
    if (!done)
        return false;
    *progress = kStageEnd[stage];
    return true;
}

bool Level::readFile(const velmara::String* path, pugi::xml_document** document)
{
    std::vector<char> bytes;
    if (!readWhole(velmara::filesystem::findFile(*path), bytes))
        return false;
    if (*document == nullptr)
        *document = new pugi::xml_document();
    // The document takes over a buffer of its own allocator.
    void* buffer = pugi::get_memory_allocation_function()(bytes.empty() ? 1 : bytes.size());
    if (buffer == nullptr)
        return false;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    const pugi::xml_parse_result result =
        (*document)->load_buffer_inplace_own(buffer, bytes.size(), pugi::parse_default, pugi::encoding_auto);
    return bool(result);
}

bool Level::readSettings(const pugi::xml_node& root)
{
    if (std::strcmp(root.name(), "level") != 0)
        return false;
    const pugi::xml_attribute nameAttribute = root.attribute("name");
    // A name the level cannot hold whole would key the wrong texts.
    if (!nameAttribute || std::strlen(nameAttribute.value()) >= name.capacity())
        return false;
    name.assign(nameAttribute.value());

    const pugi::xml_node settings = root.child("settings");
    const char* const stockNames[kStockCount] = {"rocks", "woods", "food", "sandal", "mana"};
    for (unsigned i = 0; i < kStockCount; ++i)
        startingStock[i] = readCount(settings, stockNames[i]);
    playTime = std::max(readFloat(settings.attribute("playtime"), 0.0f), 0.0f);
    problem = settings.attribute("problem").as_int(0);
    unitsSick = settings.attribute("units_sick").as_bool(false);
    fog = settings.attribute("fog").as_bool(false);
    if (fog && fogLayer == nullptr) {
        fogLayer = new LevelFog();
        fogLayer->init(this);
    }

    const pugi::xml_node grades = root.child("maximum_grade");
    const char* const gradeNames[kGradeKinds] = {"hut", "quarry", "arable", "grove", "ruvo"};
    for (unsigned i = 0; i < kGradeKinds; ++i)
        maximumGrade[i] = readCount(grades, gradeNames[i]);
    return true;
}

bool Level::readMusic(const pugi::xml_node& root)
{
    const pugi::xml_node element = root.child("music");
    if (!element)
        return true;
    const pugi::xml_attribute filename = element.attribute("filename");
    if (!filename)
        return false;
    musicFile = filename.value();
    return true;
}

bool Level::readSounds(const pugi::xml_node& root)
{
    unsigned count = 0;
    for (pugi::xml_node element = root.child("sound"); element && count < kAmbientCount;
         element = element.next_sibling("sound")) {
        const pugi::xml_attribute filename = element.attribute("filename");
        if (!filename)
            return false;
        AmbientSound& sound = ambientSounds[count++];
        sound.filename = filename.value();
        sound.panning = readFloat(element.attribute("panning"), 0.0f);
        sound.volume = readFloat(element.attribute("volume"), 1.0f);
    }
    return true;
}

void Level::readBackground(const pugi::xml_node& root)
{
    if (const pugi::xml_attribute attribute = root.attribute("background"))
        background = makeSprite(attribute.value());
    for (pugi::xml_node element = root.child("sprite"); element; element = element.next_sibling("sprite")) {
        BackgroundSprite record;
        record.frame = element.attribute("frame").as_int(0);
        record.pass = passOf(element.attribute("draw_pass").value());
        // The objects pass walks the cells upwards from 0.
        record.position = std::max(element.attribute("position").as_int(0), 0);
        record.minAlpha = readFloat(element.attribute("min_alpha"), 0.0f);
        record.maxAlpha = readFloat(element.attribute("max_alpha"), 0.0f);
        record.alphaSpeed = readFloat(element.attribute("alpha_speed"), 0.0f);
        record.sprite = makeSprite(element.attribute("atlas").value());
        if (record.sprite != nullptr && record.frame >= 0)
            record.sprite->setFrame(uint32_t(record.frame));
        backgroundSprites.push_back(record);
    }
    // The objects pass meets the records in cell order, so they are sorted
    // by position among the slots they hold; the other passes draw in file
    // order, which stays as it is.
    std::vector<BackgroundSprite> cellOrder;
    for (const BackgroundSprite& record : backgroundSprites) {
        if (record.pass == kObjectsPass)
            cellOrder.push_back(record);
    }
    std::stable_sort(cellOrder.begin(), cellOrder.end(),
                     [](const BackgroundSprite& a, const BackgroundSprite& b) { return a.position < b.position; });
    size_t next = 0;
    for (BackgroundSprite& record : backgroundSprites) {
        if (record.pass == kObjectsPass)
            record = cellOrder[next++];
    }
}

void Level::readCameraAndRoads(const pugi::xml_node& root)
{
    if (const pugi::xml_attribute attribute = root.attribute("camera_position")) {
        const float value = attribute.as_float(0.0f);
        if (std::isfinite(value)) {
            camera.position = std::clamp(value, 0.0f, 1.0f);
            camera.target = camera.position;
        }
    }
    const pugi::xml_node element = root.child("roads");
    if (!element)
        return;
    // Only a digit names a road kind; any other character is no road.
    readCells(element.text().get(), [this](uint32_t cell, char c) {
        roads[cell] = c >= '0' && c <= '9' ? c - '0' : 0;
    });
    if (const pugi::xml_attribute type = element.attribute("type"))
        roadSprite = makeSprite(type.value());
    if (roadSprite == nullptr)
        roadSprite = makeSprite(kDefaultRoadAtlas);
}

void Level::readNavigationAndClouds(const pugi::xml_node& root)
{
    if (const pugi::xml_node element = root.child("navigation")) {
        readCells(element.text().get(), [this](uint32_t cell, char c) { blocked[cell] = c == '0' ? 0 : 1; });
    }
    const pugi::xml_node element = root.child("clouds");
    if (!element)
        return;
    if (const pugi::xml_attribute opacity = element.attribute("opacity"))
        cloudAlpha = uint8_t(std::clamp(opacity.as_int(100), 0, 100) * 255 / 100);
    if (const pugi::xml_attribute wind = element.attribute("wind")) {
        char* end = nullptr;
        const float x = std::strtof(wind.value(), &end);
        const float y = std::strtof(end, nullptr);
        windX = std::isfinite(x) ? x : 0.0f;
        windY = std::isfinite(y) ? y : 0.0f;
    }
    clouds = makeSprite(element.attribute("texture").value());
    if (clouds != nullptr)
        clouds->alpha = cloudAlpha;
}

void Level::readObjects(const pugi::xml_node& root)
{
    forEachElement(root, [this](const pugi::xml_node& element) { addObject(LevelObject::create(element)); });
    if (fogLayer != nullptr)
        fogLayer->refresh(this);
}

void Level::readDialogsAndScripts(const pugi::xml_node& root)
{
    const pugi::xml_node startup = root.child("dialogs").child("startup");
    if (startup)
        startupDialog = startup.attribute("id").value();
    // A faulty situation still loads as written, so the rest of the script
    // plays; its fault is told where a level's author looks.
    if (const pugi::xml_node scripts = root.child("scripts")) {
        if (!scenario.load(scripts))
            std::fprintf(stderr, "ruvo: level script: %s\n", scenario.loadFault.c_str());
    }
    if (fogLayer != nullptr)
        fogLayer->refresh(this);
}

void Level::readUnits(const pugi::xml_node& root)
{
    // Each worker is taken as addWorker takes it, but the list is put in
    // order and the waiting workers are rescued once for the whole list:
    // no worker changes the grids or the huts, so the outcome is the same,
    // and a file of many workers out of a hut's reach loads in time that
    // grows with their number, not with its square.
    const size_t before = workers.size();
    forEachElement(root.child("units"), [this](const pugi::xml_node& element) {
        if (LevelWorker* worker = LevelWorker::create(element)) {
            adoptWorker(worker);
            workers.push_back(worker);
        }
    });
    if (workers.size() != before) {
        keepInDrawingOrder(workers);
        checkWorkersReachHut();
    }
    forEachElement(root.child("soldiers"),
                   [this](const pugi::xml_node& element) { addSoldier(LevelSoldier::create(element)); });
}

void Level::finishLoading(const pugi::xml_node& root, pugi::xml_document** document)
{
    // 1.
    unsigned task = 0;
    forEachElement(root.child("tasks"), [this, &task](const pugi::xml_node& element) {
        if (task < kTaskCount)
            tasks[task++].load(element);
    });
    // 2.
    buildRoadTiles();
    rebuildOccupancy();
    // 3. The drawing walks every list in cell order.
    sortForDrawing();
    // 4.
    countTasksOnTheMap();
    // 5.
    ghostsKilled = 0;
    std::fill(std::begin(statistics), std::end(statistics), 0u);
    // 6.
    destroyDocument(document);
}

void Level::countTasksOnTheMap()
{
    for (LevelTask& task : tasks) {
        switch (task.code) {
        case 770: task.setCount(countBandits()); break;
        case 771: task.setCount(countChests(false)); break;
        case 772: task.setCount(countInduses()); break;
        case 773: task.setCount(unsigned(workers.size()) - countFreeWorkers()); break;
        case 774: task.setCount(1); break;
        case 775: task.setCount(countTrees()); break;
        case 776: task.setCount(countPlacesUnderConstruction()); break;
        case 779: task.setCount(1); break;
        case 782: task.setCount(countRuinedBuildings()); break;
        default: break;
        }
    }
}

} // namespace ruvo
