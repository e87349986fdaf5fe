// The recording test driver.
#include "tests/support/RecordingDriver.h"

#include "engine/core/Matrix.h"
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Texture.h"
#include "engine/video/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace velmara::test {

namespace {

// Counts the drivers constructed and not yet destroyed; shared by every RecordingDriver and read
// through liveCount.
int g_liveDrivers = 0;

// Indexed by Op's numeric value, so the entries must stay in the same order as the enumerators and
// number kOpCount; the array size makes a surplus entry a compile error, while a missing one
// leaves a null name.
const char* const kOpNames[RecordingDriver::kOpCount] = {
    "initialize",
    "isReady",
    "setBackBufferSize",
    "clear",
    "setViewport",
    "beginScene",
    "present",
    "setTransform",
    "resetTransform",
    "setRenderState",
    "setTextureStageState",
    "setSamplerState",
    "setDefaultStates",
    "registerDepthStencilSurface",
    "registerTexture",
    "registerIndexBuffer",
    "registerVertexBuffer",
    "unregisterDepthStencilSurface",
    "unregisterTexture",
    "unregisterIndexBuffer",
    "unregisterVertexBuffer",
    "isDepthStencilSurfaceRegistered",
    "isTextureRegistered",
    "isIndexBufferRegistered",
    "isVertexBufferRegistered",
    "listDepthStencilSurfaces",
    "listTextures",
    "listIndexBuffers",
    "listVertexBuffers",
    "setTexture",
    "setIndexBuffer",
    "setVertexBuffer",
    "setRenderTarget",
    "drawPrimitive",
    "drawIndexedPrimitive",
    "drawPrimitiveUP",
    "getCurrentDisplayMode",
    "getDisplayModeCount",
    "getDisplayMode",
    "setLight",
    "getErrorText",
};

// Pointer arguments enter a call's args as their numeric address, so a null pointer is logged as
// 0.
uint64_t address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// Enumerations enter args as their underlying value, so a test compares against the enumerator's
// number.
template <class E>
uint64_t value(E e)
{
    return static_cast<uint64_t>(e);
}

template <class T>
bool contains(const std::vector<T*>& list, T* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Adds the object only when it is non-null and the configured result is true, and never twice. For
// example, registering one texture twice with registerTextureResult true returns true both times
// but leaves one entry.
template <class T>
bool enter(std::vector<T*>& list, T* object, bool result)
{
    if (!object || !result)
        return false;
    if (!contains(list, object))
        list.push_back(object);
    return true;
}

// Removes every occurrence; an object that is not in the list, or null, leaves the list unchanged.
template <class T>
void leave(std::vector<T*>& list, T* object)
{
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// Appends to whatever `out` already holds, without clearing it, and adds one reference per object,
// so each pointer handed out carries a reference of its own.
template <class T>
void appendReferenced(const std::vector<T*>& list, std::vector<T*>& out)
{
    for (T* object : list) {
        object->addRef();
        out.push_back(object);
    }
}

} // namespace

// Any value outside 0..kOpCount-1 yields "?" instead of reading past the table.
const char* RecordingDriver::opName(Op op)
{
    const auto index = static_cast<uint32_t>(op);
    return index < kOpCount ? kOpNames[index] : "?";
}

// Arguments print as decimal numbers: a call logged as SetRenderState with args {10, 1} becomes
// "setRenderState(10, 1)", and pointers appear as their decimal addresses.
std::string RecordingDriver::Call::text() const
{
    std::string result = opName(op);
    result += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            result += ", ";
        result += std::to_string(args[i]);
    }
    result += ')';
    return result;
}

RecordingDriver::RecordingDriver() { ++g_liveDrivers; }

// The count drops before onDestroy runs, so the callback sees liveCount without this driver; with
// one driver alive it reads 0.
RecordingDriver::~RecordingDriver()
{
    --g_liveDrivers;
    if (onDestroy)
        onDestroy();
}

int RecordingDriver::liveCount() { return g_liveDrivers; }

// Bumps the per-operation counter and appends the call. The returned reference points into m_calls
// and stays valid only until the next push, which is why each caller fills data and floats right
// after logging.
RecordingDriver::Call& RecordingDriver::log(Op op, std::vector<uint64_t> args, const void* pointer)
{
    ++m_counts[static_cast<uint32_t>(op)];
    Call call;
    call.op = op;
    call.args = std::move(args);
    call.pointer = pointer;
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

// Returns copies in log order, so later calls or clearCalls do not change the result.
std::vector<RecordingDriver::Call> RecordingDriver::callsOf(Op op) const
{
    std::vector<Call> result;
    for (const Call& call : m_calls) {
        if (call.op == op)
            result.push_back(call);
    }
    return result;
}

// Results, display mode, registered lists and onDestroy are left as they are, so a test can clear
// the log after setup and keep its configuration.
void RecordingDriver::clearCalls()
{
    m_calls.clear();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

bool RecordingDriver::initialize(video::DriverConfig& config)
{
    Call& call = log(Op::Initialize, {address(&config)}, &config);
    // Six numbers in a fixed order: colour bits, depth bits, stencil, vsync, windowed, refresh
    // rate; tests index data by this order.
    call.data = {config.colourBits, config.depthBits,  config.stencil,
                 config.vsync,      config.windowed,   config.refreshRate};
    return initializeResult;
}

bool RecordingDriver::isReady()
{
    log(Op::IsReady, {});
    return readyResult;
}

void RecordingDriver::setBackBufferSize(const int32_t* size)
{
    Call& call = log(Op::SetBackBufferSize, {address(size)}, size);
    // Only the two size values are copied; with a null pointer data stays empty, and the address 0
    // in args shows the null.
    if (size)
        call.data = {static_cast<uint64_t>(size[0]), static_cast<uint64_t>(size[1])};
}

void RecordingDriver::clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil)
{
    // The colour is logged both as its address and, when present, as its value in data; the depth
    // goes to floats, since args hold only integers.
    Call& call = log(Op::Clear, {flags, address(colour), stencil}, colour);
    if (colour)
        call.data = {*colour};
    call.floats = {depth};
}

void RecordingDriver::setViewport(const int32_t* rect)
{
    Call& call = log(Op::SetViewport, {address(rect)}, rect);
    if (rect) {
        // Each coordinate is widened through int64_t, so a negative one such as -5 is kept as the
        // 64-bit pattern of -5 and reads back correctly when cast to int64_t.
        for (int i = 0; i < 4; ++i)
            call.data.push_back(static_cast<uint64_t>(static_cast<int64_t>(rect[i])));
    }
}

bool RecordingDriver::beginScene()
{
    log(Op::BeginScene, {});
    return beginSceneResult;
}

bool RecordingDriver::present()
{
    log(Op::Present, {});
    return presentResult;
}

void RecordingDriver::setTransform(video::TransformType type, const Matrix4* matrix)
{
    Call& call = log(Op::SetTransform, {value(type), address(matrix)}, matrix);
    // The matrix's 16 floats are copied in memory order, so later changes to the caller's matrix
    // do not alter the log.
    if (matrix)
        call.floats.assign(matrix->m, matrix->m + 16);
}

void RecordingDriver::resetTransform(video::TransformType type) { log(Op::ResetTransform, {value(type)}); }

void RecordingDriver::setRenderState(video::RenderState state, uint32_t value_)
{
    log(Op::SetRenderState, {value(state), value_});
}

void RecordingDriver::setTextureStageState(uint32_t stage, video::TextureStageState state, uint32_t value_)
{
    log(Op::SetTextureStageState, {stage, value(state), value_});
}

void RecordingDriver::setSamplerState(uint32_t sampler, video::SamplerState state, uint32_t value_)
{
    log(Op::SetSamplerState, {sampler, value(state), value_});
}

void RecordingDriver::setDefaultStates() { log(Op::SetDefaultStates, {}); }

// The call is logged whatever the outcome, so a rejected null or a configured failure still
// appears in calls and counts.
bool RecordingDriver::registerDepthStencilSurface(video::DepthStencilSurface* surface)
{
    log(Op::RegisterDepthStencilSurface, {address(surface)}, surface);
    return enter(registeredDepthStencilSurfaces, surface, registerDepthStencilSurfaceResult);
}

bool RecordingDriver::registerTexture(video::Texture* texture)
{
    log(Op::RegisterTexture, {address(texture)}, texture);
    return enter(registeredTextures, texture, registerTextureResult);
}

bool RecordingDriver::registerIndexBuffer(video::IndexBuffer* buffer)
{
    log(Op::RegisterIndexBuffer, {address(buffer)}, buffer);
    return enter(registeredIndexBuffers, buffer, registerIndexBufferResult);
}

bool RecordingDriver::registerVertexBuffer(video::VertexBuffer* buffer)
{
    log(Op::RegisterVertexBuffer, {address(buffer)}, buffer);
    return enter(registeredVertexBuffers, buffer, registerVertexBufferResult);
}

// Unregistering is logged and removes the object from the list, so later is-registered calls
// return false and list calls leave it out.
void RecordingDriver::unregisterDepthStencilSurface(video::DepthStencilSurface* surface)
{
    log(Op::UnregisterDepthStencilSurface, {address(surface)}, surface);
    leave(registeredDepthStencilSurfaces, surface);
}

void RecordingDriver::unregisterTexture(video::Texture* texture)
{
    log(Op::UnregisterTexture, {address(texture)}, texture);
    leave(registeredTextures, texture);
}

void RecordingDriver::unregisterIndexBuffer(video::IndexBuffer* buffer)
{
    log(Op::UnregisterIndexBuffer, {address(buffer)}, buffer);
    leave(registeredIndexBuffers, buffer);
}

void RecordingDriver::unregisterVertexBuffer(video::VertexBuffer* buffer)
{
    log(Op::UnregisterVertexBuffer, {address(buffer)}, buffer);
    leave(registeredVertexBuffers, buffer);
}

// A null pointer returns false without searching; otherwise the answer depends only on the list,
// which tests may also fill directly.
bool RecordingDriver::isDepthStencilSurfaceRegistered(video::DepthStencilSurface* surface)
{
    log(Op::IsDepthStencilSurfaceRegistered, {address(surface)}, surface);
    return surface && contains(registeredDepthStencilSurfaces, surface);
}

bool RecordingDriver::isTextureRegistered(video::Texture* texture)
{
    log(Op::IsTextureRegistered, {address(texture)}, texture);
    return texture && contains(registeredTextures, texture);
}

bool RecordingDriver::isIndexBufferRegistered(video::IndexBuffer* buffer)
{
    log(Op::IsIndexBufferRegistered, {address(buffer)}, buffer);
    return buffer && contains(registeredIndexBuffers, buffer);
}

bool RecordingDriver::isVertexBufferRegistered(video::VertexBuffer* buffer)
{
    log(Op::IsVertexBufferRegistered, {address(buffer)}, buffer);
    return buffer && contains(registeredVertexBuffers, buffer);
}

// The log holds the address of the output vector, not its contents.
void RecordingDriver::listDepthStencilSurfaces(std::vector<video::DepthStencilSurface*>& out)
{
    log(Op::ListDepthStencilSurfaces, {address(&out)}, &out);
    appendReferenced(registeredDepthStencilSurfaces, out);
}

void RecordingDriver::listTextures(std::vector<video::Texture*>& out)
{
    log(Op::ListTextures, {address(&out)}, &out);
    appendReferenced(registeredTextures, out);
}

void RecordingDriver::listIndexBuffers(std::vector<video::IndexBuffer*>& out)
{
    log(Op::ListIndexBuffers, {address(&out)}, &out);
    appendReferenced(registeredIndexBuffers, out);
}

void RecordingDriver::listVertexBuffers(std::vector<video::VertexBuffer*>& out)
{
    log(Op::ListVertexBuffers, {address(&out)}, &out);
    appendReferenced(registeredVertexBuffers, out);
}

void RecordingDriver::setTexture(uint32_t stage, video::Texture* texture)
{
    log(Op::SetTexture, {stage, address(texture)}, texture);
}

void RecordingDriver::setIndexBuffer(video::IndexBuffer* buffer)
{
    log(Op::SetIndexBuffer, {address(buffer)}, buffer);
}

void RecordingDriver::setVertexBuffer(video::VertexBuffer* buffer)
{
    log(Op::SetVertexBuffer, {address(buffer)}, buffer);
}

// Only the target becomes the call's pointer; the depth-stencil surface is recorded solely as the
// second argument.
void RecordingDriver::setRenderTarget(video::RenderTarget* target, video::DepthStencilSurface* surface)
{
    log(Op::SetRenderTarget, {address(target), address(surface)}, target);
}

void RecordingDriver::drawPrimitive(video::PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    log(Op::DrawPrimitive, {value(type), startVertex, primitiveCount});
}

void RecordingDriver::drawIndexedPrimitive(video::PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                           uint32_t startIndex, uint32_t primitiveCount)
{
    log(Op::DrawIndexedPrimitive, {value(type), minIndex, vertexCount, startIndex, primitiveCount});
}

void RecordingDriver::drawPrimitiveUP(video::VertexFormat format, video::PrimitiveType type,
                                      uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    log(Op::DrawPrimitiveUP, {format, value(type), primitiveCount, address(vertices), stride}, vertices);
}

// A null pointer is logged and otherwise ignored; a non-null one receives the configured
// displayMode.
void RecordingDriver::getCurrentDisplayMode(video::DisplayMode* mode)
{
    log(Op::GetCurrentDisplayMode, {address(mode)}, mode);
    if (mode)
        *mode = displayMode;
}

// Returns the configured count without regard to displayMode; with the default of 0,
// getDisplayMode never writes.
uint32_t RecordingDriver::getDisplayModeCount()
{
    log(Op::GetDisplayModeCount, {});
    return displayModeCount;
}

// An index at or beyond displayModeCount leaves *mode untouched, so the caller keeps whatever it
// held before the call.
void RecordingDriver::getDisplayMode(uint32_t index, video::DisplayMode* mode)
{
    log(Op::GetDisplayMode, {index, address(mode)}, mode);
    if (mode && index < displayModeCount)
        *mode = displayMode;
}

void RecordingDriver::setLight(uint32_t index, const video::Light* light)
{
    log(Op::SetLight, {index, address(light)}, light);
}

// Returns the configured text as it is, null by default.
const char* RecordingDriver::getErrorText()
{
    log(Op::GetErrorText, {});
    return errorText;
}

} // namespace velmara::test
