// The rendering device interface of the engine, with the enumerations and
// records that cross it.
#pragma once

#include <cstdint>
#include <vector>

namespace velmara {
struct Matrix4;
}

namespace velmara::windowsystem {
class MainWindow;
}

namespace velmara::video {

class Texture;
class RenderTarget;
class DepthStencilSurface;
class VertexBuffer;
class IndexBuffer;

// Every enumeration below counts from 0 in declaration order; a driver
// translates each value through a table of its device's values.

enum class PrimitiveType : uint32_t {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan,
};

enum class TransformType : uint32_t {
    World,
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Texture3,
};
constexpr uint32_t kTransformTypeCount = 7;

// The value type of each state is noted beside it.
enum class RenderState : uint32_t {
    DepthTestEnable,     // 1 = on, anything else off
    FillMode,            // FillMode
    DepthWriteEnable,    // bool
    AlphaTestEnable,     // bool
    SourceBlend,         // BlendFactor
    DestinationBlend,    // BlendFactor
    CullMode,            // CullMode
    DepthCompare,        // CompareFunc
    AlphaReference,      // 0..255, clamped by the driver
    AlphaCompare,        // CompareFunc
    AlphaBlendEnable,    // bool
    FogEnable,           // bool
    FogColour,           // ARGB
    RangeFogEnable,      // bool
    StencilEnable,       // bool
    Clipping,            // bool
    Lighting,            // bool
    AmbientColour,       // ARGB
    ClipPlaneEnable,     // bit mask
    PointSize,           // integer, clamped to 1 .. g_deviceCaps.maxPointSize
    ColourWriteMask,     // bit mask
    BlendOperation,      // BlendOp
    ScissorTestEnable,   // bool
    AntialiasedLines,    // bool
};
constexpr uint32_t kRenderStateCount = 24;

enum class FillMode : uint32_t { Point, Wireframe, Solid };
enum class CullMode : uint32_t { NoCulling, Clockwise, CounterClockwise };

enum class CompareFunc : uint32_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    AlwaysPass,  // named so that no X11 macro can clash
};

enum class BlendFactor : uint32_t {
    Zero,
    One,
    SourceColour,
    InverseSourceColour,
    SourceAlpha,
    InverseSourceAlpha,
    DestinationAlpha,
    InverseDestinationAlpha,
    DestinationColour,
    InverseDestinationColour,
    SourceAlphaSaturated,
};

enum class BlendOp : uint32_t { Add, Subtract, ReverseSubtract, Minimum, Maximum };

// Operations (ColourOperation, AlphaOperation) take TextureOp; arguments
// take TextureArg; TextureTransformFlags takes 0 or 1 to 3 coordinates.
enum class TextureStageState : uint32_t {
    ColourOperation,
    ColourArgument1,
    ColourArgument2,
    AlphaOperation,
    AlphaArgument1,
    AlphaArgument2,
    BumpEnvMatrix00,
    BumpEnvMatrix01,
    BumpEnvMatrix10,
    BumpEnvMatrix11,
    TextureCoordinateIndex,
    BumpEnvLuminanceScale,
    BumpEnvLuminanceOffset,
    TextureTransformFlags,
    ColourArgument0,
    AlphaArgument0,
    ResultArgument,
    ConstantColour,
};
constexpr uint32_t kTextureStageStateCount = 18;

enum class TextureOp : uint32_t {
    Disable,
    SelectArgument1,
    SelectArgument2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add,
    AddSigned,
    AddSigned2x,
    Subtract,
    AddSmooth,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,
    BlendCurrentAlpha,
    Premodulate,
    BumpEnvMap,
    BumpEnvMapLuminance,
    DotProduct3,
    MultiplyAdd,
    Lerp,
};

enum class TextureArg : uint32_t { Diffuse, Current, Texture, TextureFactor, Specular, Temporary, Constant };

// AddressU and AddressV take TextureAddress, the three filters TextureFilter.
enum class SamplerState : uint32_t {
    AddressU,
    AddressV,
    BorderColour,
    MagnificationFilter,
    MinificationFilter,
    MipFilter,
    MipLevelBias,
    MaxMipLevel,
};
constexpr uint32_t kSamplerStateCount = 8;

enum class TextureAddress : uint32_t { Wrap, Mirror, Clamp, Border, MirrorOnce };
enum class TextureFilter : uint32_t { NoFilter, Point, Linear, Anisotropic };

enum class Format : uint32_t {
    R8G8B8,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    R3G3B2,
    A8,
    A8R3G3B2,
    X4R4G4B4,
    A2B10G10R10,
    A2R10G10B10,
    G16R16,
    A8P8,
    P8,
    L8,
    A8L8,
    A4L4,
    V8U8,
    L6V5U5,
    X8L8V8U8,
    Q8W8V8U8,
    V16U16,
    A2W10V10U10,
    UYVY,
    YUY2,
    S3TC1,
    S3TC2,
    S3TC3,
    S3TC4,
    S3TC5,
    PVRTC2,
    PVRTC4,
    D16_LOCKABLE,
    D32,
    D15S1,
    D24S8,
    D24X8,
    D24X4S4,
    D16,
    NoFormat,
};
constexpr uint32_t kFormatCount = 41;

// The name of each format, in Format order ("R8G8B8" .. "D16").
extern const char* const g_formatNames[kFormatCount];
// Bytes per pixel of each format, in Format order; 0 for the block formats.
extern const uint32_t g_formatBytesPerPixel[kFormatCount];

// The format's name; null for NoFormat and values past the table.
const char* formatName(Format format);
// The format's bytes per pixel; 0 for NoFormat and values past the table.
uint32_t formatBytesPerPixel(Format format);

// Flags of one u32 describing a vertex layout.
using VertexFormat = uint32_t;
constexpr VertexFormat kVertexPosition = 0x01;      // three floats
constexpr VertexFormat kVertexNormal = 0x02;
constexpr VertexFormat kVertexDiffuse = 0x04;
constexpr VertexFormat kVertexSpecular = 0x08;
constexpr VertexFormat kVertexBlendWeights = 0x10;  // five, the last holding four byte indices
constexpr VertexFormat kVertexTexCoordMask = 0xE0;  // number of texture coordinate sets (0-7)
constexpr uint32_t kVertexTexCoordShift = 5;

// Flags of clear.
constexpr uint32_t kClearColour = 0x1;
constexpr uint32_t kClearDepth = 0x2;
constexpr uint32_t kClearStencil = 0x4;

// The argument of initialize.
struct DriverConfig {
    uint32_t colourBits;  // 16, 24 or 32
    uint32_t depthBits;   // 16, 24 or 32
    uint8_t stencil;      // ask for a stencil buffer
    uint8_t vsync;
    uint8_t windowed;
    uint32_t refreshRate;  // of the desktop's display mode
    // The drivers read its window handle and client size.
    windowsystem::MainWindow* window;
};

struct DisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;  // Hz
    Format format;         // NoFormat when the device's format is not in the table
};

// Fields marked unused are kept so the record keeps its layout.
struct Light {
    uint32_t unused0;
    uint32_t kind;    // 0 point light, 1 directional light
    uint32_t colour;  // A8R8G8B8
    float x;          // position of a point light, direction of a directional one
    float y;
    float z;
    uint32_t unused1;
    uint32_t unused2;
    float range;
};

// What the current device can do, written by the current driver.
struct DeviceCaps {
    uint32_t maxActiveLights;
    float maxPointSize;
    uint8_t powerOfTwoOnly;
    uint8_t squareOnly;
    // The format created in place of each one: the format itself when the
    // device has it, else A8R8G8B8.
    Format formatSubstitutes[kFormatCount];
};

extern DeviceCaps g_deviceCaps;

// Maps every format to itself in the substitute table. A driver that
// creates no device textures of its own calls this, so that images are
// read in their own formats: an untouched (cleared) table would send every
// image to R8G8B8, narrower than the 32-bit data a reader holds.
void mapEveryFormatToItself(DeviceCaps& caps);

// The one rendering device. Every drawing, state, resource and display-mode
// request of the engine goes through these operations; the declaration
// order is the slot order that the drivers share.
class IDriver {
public:
    virtual ~IDriver() = default;

    // Creates the device for the configuration's window at its client size.
    virtual bool initialize(DriverConfig& config) = 0;
    // True while a device exists.
    virtual bool isReady() = 0;
    // size: width and height.
    virtual void setBackBufferSize(const int32_t* size) = 0;
    // flags: kClear*; nothing when none is set.
    virtual void clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil) = 0;
    // rect: left, top, right, bottom.
    virtual void setViewport(const int32_t* rect) = 0;
    // False when the frame cannot be drawn (a lost device not yet restored).
    virtual bool beginScene() = 0;
    virtual bool present() = 0;
    virtual void setTransform(TransformType type, const Matrix4* matrix) = 0;
    // Re-sends the video module's cached matrix of that kind.
    virtual void resetTransform(TransformType type) = 0;
    virtual void setRenderState(RenderState state, uint32_t value) = 0;
    virtual void setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    // Puts the whole device state back to the driver's defaults.
    virtual void setDefaultStates() = 0;

    // Makes the device-side copy and enters the object in the driver's
    // table; true also when it was registered already, false for null or
    // a full table.
    virtual bool registerDepthStencilSurface(DepthStencilSurface* surface) = 0;
    // Render targets are registered as textures.
    virtual bool registerTexture(Texture* texture) = 0;
    virtual bool registerIndexBuffer(IndexBuffer* buffer) = 0;
    virtual bool registerVertexBuffer(VertexBuffer* buffer) = 0;

    // Releases the device-side copy and sets the handle to -1; objects that
    // are not registered, and null, are ignored.
    virtual void unregisterDepthStencilSurface(DepthStencilSurface* surface) = 0;
    virtual void unregisterTexture(Texture* texture) = 0;
    virtual void unregisterIndexBuffer(IndexBuffer* buffer) = 0;
    virtual void unregisterVertexBuffer(VertexBuffer* buffer) = 0;

    virtual bool isDepthStencilSurfaceRegistered(DepthStencilSurface* surface) = 0;
    virtual bool isTextureRegistered(Texture* texture) = 0;
    virtual bool isIndexBufferRegistered(IndexBuffer* buffer) = 0;
    virtual bool isVertexBufferRegistered(VertexBuffer* buffer) = 0;

    // Append every registered object of the kind, each with one more
    // reference that the caller releases.
    virtual void listDepthStencilSurfaces(std::vector<DepthStencilSurface*>& out) = 0;
    virtual void listTextures(std::vector<Texture*>& out) = 0;
    virtual void listIndexBuffers(std::vector<IndexBuffer*>& out) = 0;
    virtual void listVertexBuffers(std::vector<VertexBuffer*>& out) = 0;

    // Null unbinds.
    virtual void setTexture(uint32_t stage, Texture* texture) = 0;
    virtual void setIndexBuffer(IndexBuffer* buffer) = 0;
    virtual void setVertexBuffer(VertexBuffer* buffer) = 0;
    // Null returns to the back buffer or the device's own depth buffer.
    virtual void setRenderTarget(RenderTarget* target, DepthStencilSurface* surface) = 0;

    virtual void drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual void drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t startIndex, uint32_t primitiveCount) = 0;
    // Draws straight from caller memory.
    virtual void drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount,
                                 const void* vertices, uint32_t stride) = 0;

    // Display-mode failures leave the out record as it was.
    virtual void getCurrentDisplayMode(DisplayMode* mode) = 0;
    virtual uint32_t getDisplayModeCount() = 0;
    virtual void getDisplayMode(uint32_t index, DisplayMode* mode) = 0;

    // Null disables the light of that index.
    virtual void setLight(uint32_t index, const Light* light) = 0;

    // The last error, a constant text; null while there is none.
    virtual const char* getErrorText() = 0;
};

// The current driver, chosen and replaced by the video module; null before
// start-up and after shutdown.
extern IDriver* g_driver;

} // namespace velmara::video
