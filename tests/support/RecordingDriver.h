// A video driver for tests: logs every call with its arguments in order,
// counts calls per operation, and answers with results a test sets.
#pragma once

#include "engine/video/IDriver.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmara::test {

class RecordingDriver : public video::IDriver {
public:
    // One value per operation of IDriver, in slot order (the destructor is
    // not logged; see onDestroy).
    enum class Op : uint32_t {
        Initialize,
        IsReady,
        SetBackBufferSize,
        Clear,
        SetViewport,
        BeginScene,
        Present,
        SetTransform,
        ResetTransform,
        SetRenderState,
        SetTextureStageState,
        SetSamplerState,
        SetDefaultStates,
        RegisterDepthStencilSurface,
        RegisterTexture,
        RegisterIndexBuffer,
        RegisterVertexBuffer,
        UnregisterDepthStencilSurface,
        UnregisterTexture,
        UnregisterIndexBuffer,
        UnregisterVertexBuffer,
        IsDepthStencilSurfaceRegistered,
        IsTextureRegistered,
        IsIndexBufferRegistered,
        IsVertexBufferRegistered,
        ListDepthStencilSurfaces,
        ListTextures,
        ListIndexBuffers,
        ListVertexBuffers,
        SetTexture,
        SetIndexBuffer,
        SetVertexBuffer,
        SetRenderTarget,
        DrawPrimitive,
        DrawIndexedPrimitive,
        DrawPrimitiveUP,
        GetCurrentDisplayMode,
        GetDisplayModeCount,
        GetDisplayMode,
        SetLight,
        GetErrorText,
    };
    static constexpr uint32_t kOpCount = 41;

    // The operation's name as declared in IDriver ("setRenderState").
    static const char* opName(Op op);

    // One logged call.
    //   args:    every argument in order; enumerations as their values,
    //            pointers as their addresses.
    //   data:    what pointer arguments point at, when they point at plain
    //            values: the size (2), the viewport (4), the clear colour
    //            (1); the DriverConfig's numbers (6) for initialize;
    //            empty for a null pointer.
    //   floats:  the clear depth; the 16 floats of a setTransform matrix.
    //   pointer: the first pointer argument (object, matrix, vertices).
    struct Call {
        Op op;
        std::vector<uint64_t> args;
        std::vector<uint64_t> data;
        std::vector<float> floats;
        const void* pointer = nullptr;

        // The call as text, e.g. "setRenderState(10, 1)".
        std::string text() const;
    };

    RecordingDriver();
    ~RecordingDriver() override;

    // ---- Results the test sets ----
    bool initializeResult = true;
    bool readyResult = true;
    bool beginSceneResult = true;
    bool presentResult = true;
    // Returned by getErrorText; a driver built with a text counts as failed
    // construction for the driver choice.
    const char* errorText = nullptr;
    // Results of the register operations for non-null objects (null always
    // fails). A successful registration enters the object in the driver's
    // list of that kind (once).
    bool registerDepthStencilSurfaceResult = true;
    bool registerTextureResult = true;
    bool registerIndexBufferResult = true;
    bool registerVertexBufferResult = true;
    uint32_t displayModeCount = 0;
    // Filled into the record by getCurrentDisplayMode and getDisplayMode
    // (for indices below displayModeCount).
    video::DisplayMode displayMode{0, 0, 0, video::Format::NoFormat};

    // The registered objects: what the list operations append (each with
    // one reference added) and what the is-registered operations look in.
    // Tests may fill them directly. Not owned.
    std::vector<video::DepthStencilSurface*> registeredDepthStencilSurfaces;
    std::vector<video::Texture*> registeredTextures;
    std::vector<video::IndexBuffer*> registeredIndexBuffers;
    std::vector<video::VertexBuffer*> registeredVertexBuffers;

    // Runs in the destructor.
    std::function<void()> onDestroy;

    // ---- What the test reads ----
    const std::vector<Call>& calls() const { return m_calls; }
    // The calls of one operation, in order.
    std::vector<Call> callsOf(Op op) const;
    size_t count(Op op) const { return m_counts[static_cast<uint32_t>(op)]; }
    // Number of calls of all operations.
    size_t totalCount() const { return m_calls.size(); }
    // Forgets the log and the counts (not the results or registrations).
    void clearCalls();

    // Drivers alive now (constructed and not yet destroyed).
    static int liveCount();

    // ---- IDriver ----
    bool initialize(video::DriverConfig& config) override;
    bool isReady() override;
    void setBackBufferSize(const int32_t* size) override;
    void clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil) override;
    void setViewport(const int32_t* rect) override;
    bool beginScene() override;
    bool present() override;
    void setTransform(video::TransformType type, const Matrix4* matrix) override;
    void resetTransform(video::TransformType type) override;
    void setRenderState(video::RenderState state, uint32_t value) override;
    void setTextureStageState(uint32_t stage, video::TextureStageState state, uint32_t value) override;
    void setSamplerState(uint32_t sampler, video::SamplerState state, uint32_t value) override;
    void setDefaultStates() override;

    bool registerDepthStencilSurface(video::DepthStencilSurface* surface) override;
    bool registerTexture(video::Texture* texture) override;
    bool registerIndexBuffer(video::IndexBuffer* buffer) override;
    bool registerVertexBuffer(video::VertexBuffer* buffer) override;
    void unregisterDepthStencilSurface(video::DepthStencilSurface* surface) override;
    void unregisterTexture(video::Texture* texture) override;
    void unregisterIndexBuffer(video::IndexBuffer* buffer) override;
    void unregisterVertexBuffer(video::VertexBuffer* buffer) override;
    bool isDepthStencilSurfaceRegistered(video::DepthStencilSurface* surface) override;
    bool isTextureRegistered(video::Texture* texture) override;
    bool isIndexBufferRegistered(video::IndexBuffer* buffer) override;
    bool isVertexBufferRegistered(video::VertexBuffer* buffer) override;
    void listDepthStencilSurfaces(std::vector<video::DepthStencilSurface*>& out) override;
    void listTextures(std::vector<video::Texture*>& out) override;
    void listIndexBuffers(std::vector<video::IndexBuffer*>& out) override;
    void listVertexBuffers(std::vector<video::VertexBuffer*>& out) override;

    void setTexture(uint32_t stage, video::Texture* texture) override;
    void setIndexBuffer(video::IndexBuffer* buffer) override;
    void setVertexBuffer(video::VertexBuffer* buffer) override;
    void setRenderTarget(video::RenderTarget* target, video::DepthStencilSurface* surface) override;
    void drawPrimitive(video::PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    void drawIndexedPrimitive(video::PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override;
    void drawPrimitiveUP(video::VertexFormat format, video::PrimitiveType type, uint32_t primitiveCount,
                         const void* vertices, uint32_t stride) override;

    void getCurrentDisplayMode(video::DisplayMode* mode) override;
    uint32_t getDisplayModeCount() override;
    void getDisplayMode(uint32_t index, video::DisplayMode* mode) override;
    void setLight(uint32_t index, const video::Light* light) override;
    const char* getErrorText() override;

private:
    Call& log(Op op, std::vector<uint64_t> args, const void* pointer = nullptr);

    std::vector<Call> m_calls;
    size_t m_counts[kOpCount] = {};
};

} // namespace velmara::test
