// The OpenGL 1.0 driver and its factory.
#include "engine/video/DriverOpenGL10Win32.h"

#include "engine/video/DriverFactories.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "platform/wgl/DeviceContext.h"
#include "platform/wgl/RenderingContext.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace velmara::video {

namespace {

// Each table is indexed by an engine value, so its order has to match the engine's numbering.
// Moving an entry silently changes what GL is given for that value.
const GLenum kPrimitiveTypes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
const GLenum kCompareFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kBlendFactors[] = {GL_ZERO,
                                GL_ONE,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_DST_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA_SATURATE};
// Index 0 draws polygons as points, 1 as outlines, 2 filled.
const GLenum kFillModes[] = {GL_POINT, GL_LINE, GL_FILL};

// Engine values index these tables unchecked by the caller; a value past a
// table gives false and the state is left as it is.
template <size_t N>
bool lookUp(const GLenum (&table)[N], uint32_t value, GLenum& out)
{
    // N is the array length taken from the reference, so the bound always matches the table it
    // guards.
    if (value >= N)
        return false;
    out = table[value];
    return true;
}

Matrix4 identity()
{
    // All sixteen entries start at zero. Then 0, 5, 10 and 15, the (i, i) places of a 4×4 array
    // laid out four to a row, are set to 1.
    Matrix4 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Red, green, blue and alpha of an ARGB value, each byte / 255.
void toFloats(uint32_t argb, GLfloat out[4])
{
    // Example: 0x80FF4000 gives red 1.0, green 64/255 ≈ 0.251, blue 0 and alpha 128/255 ≈ 0.502.
    // Alpha needs no mask, because a 32-bit value shifted by 24 leaves a single byte.
    out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<GLfloat>(argb >> 24) / 255.0f;
}

void enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

uint32_t renderState(RenderState state)
{
    // Reads the engine's stored value of a state by its enum index. setRenderState uses it where
    // one GL call needs two engine states.
    return g_renderStates[static_cast<uint32_t>(state)];
}

// Gives the number of vertices drawPrimitiveUP reads for a primitive count. For example, 4
// triangles read 12 vertices as a list but 6 as a strip or fan, and 3 lines read 4 as a strip. A
// type not listed gives 0, so nothing is read.
uint32_t vertexCountOf(PrimitiveType type, uint32_t primitiveCount)
{
    switch (type) {
    case PrimitiveType::PointList:
        return primitiveCount;
    case PrimitiveType::LineList:
        return 2 * primitiveCount;
    case PrimitiveType::LineStrip:
        return primitiveCount + 1;
    case PrimitiveType::TriangleList:
        return 3 * primitiveCount;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return primitiveCount + 2;
    }
    return 0;
}

// Holds only a pointer to the message, never a copy of the text.
const char* g_lastCreationTrace = nullptr;

// Creation messages go nowhere; the last one is kept for inspection.
void trace(const char* text)
{
    g_lastCreationTrace = text;
}

} // namespace

// Reads "major.minor" at the start of the text and packs it as major × 256 + minor. For example,
// "1.1.0 vendor" gives 0x101 and "2.0" gives 0x200. Null, or text not starting with a digit, gives
// 0, which is below 1.0.
uint32_t parseOpenGLVersion(const char* text)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return 0;
    // Digits past these limits would not change the comparison with 1.0.
    uint32_t major = 0;
    while (*text >= '0' && *text <= '9') {
        // Clamping at every step keeps major × 256 + minor inside 32 bits, however long the run of
        // digits.
        major = std::min<uint32_t>(major * 10 + static_cast<uint32_t>(*text - '0'), 0xFFFF);
        ++text;
    }
    // Skips to the next digit. If no digit follows, the loop reaches the terminator and minor
    // stays 0, so "1" alone gives 0x100.
    while (*text != '\0' && (*text < '0' || *text > '9'))
        ++text;
    uint32_t minor = 0;
    while (*text >= '0' && *text <= '9') {
        // The 0xFF cap keeps minor inside the low byte, so it never carries into the major part.
        minor = std::min<uint32_t>(minor * 10 + static_cast<uint32_t>(*text - '0'), 0xFF);
        ++text;
    }
    return major * 256 + minor;
}

const char* lastOpenGL10CreationTrace()
{
    return g_lastCreationTrace;
}

IDriver* createDriverOpenGL10Win32(const DriverConfig& config)
{
    // Cleared first, so a later attempt that fails without a message does not show the text of an
    // earlier one.
    g_lastCreationTrace = nullptr;
    // With no window, GetDC receives null, which in Win32 gives the DC of the whole screen.
    platform::HWND window = config.window != nullptr ? config.window->window : nullptr;

    // 1. The device context and the pixel format asked of it.
    platform::HDC dc = platform::GetDC(window);
    platform::PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = platform::PFD_DRAW_TO_WINDOW | platform::PFD_SUPPORT_OPENGL | platform::PFD_DOUBLEBUFFER;
    pfd.iPixelType = platform::PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<platform::BYTE>(config.colourBits);
    pfd.cDepthBits = static_cast<platform::BYTE>(config.depthBits);
    // Stencil is asked for as one bit or none, whatever the value of config.stencil.
    pfd.cStencilBits = config.stencil != 0 ? 1 : 0;
    pfd.iLayerType = platform::PFD_MAIN_PLANE;

    // 2. Pixel format, rendering context, current on this thread.
    platform::HGLRC rc = nullptr;
    const char* failure = nullptr;
    // ChoosePixelFormat returns the closest format it finds, so the colour and depth bits granted
    // may differ from those asked for.
    const int format = platform::ChoosePixelFormat(dc, &pfd);
    if (format == 0) {
        failure = "Sorry, Can't create GL driver context. No suitable pixel format for render window.";
    } else if (!platform::SetPixelFormat(dc, format, &pfd)) {
        failure = "Sorry, Can't create GL driver context. Can't set pixel format to window.";
    } else if ((rc = platform::wglCreateContext(dc)) == nullptr) {
        failure = "Sorry, Can't create GL rendering context.";
    } else if (!platform::wglMakeCurrent(dc, rc)) {
        failure = "Sorry, Can't set GL rendering context to window.";
    }

    // 3. A failure releases everything made so far; so does 4., a GL older
    // than 1.0, or one that names no version at all.
    auto release = [&] {
        // Unbinds whatever context is current before rc is deleted. This runs even when rc was
        // never made current.
        platform::wglMakeCurrent(nullptr, nullptr);
        if (rc != nullptr)
            platform::wglDeleteContext(rc);
        if (dc != nullptr)
            platform::ReleaseDC(window, dc);
    };
    if (failure != nullptr) {
        trace(failure);
        release();
        return nullptr;
    }
    // Example: "1.0" gives 0x100 and passes. A null or non-numeric string gives 0 and fails. This
    // path calls no trace, so lastOpenGL10CreationTrace stays null.
    if (parseOpenGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION))) < 0x100) {
        release();
        return nullptr;
    }

    // 5. The driver owns both contexts from here on.
    auto* driver = new (std::nothrow) DriverOpenGL10Win32(dc, rc);
    if (driver == nullptr) {
        release();
        return nullptr;
    }
    // initialize takes a non-const reference, so it gets a copy. Nothing written into the copy
    // reaches the caller.
    DriverConfig copy = config;
    if (!driver->initialize(copy)) {
        trace(driver->getErrorText());
        delete driver;
        return nullptr;
    }
    return driver;
}

DriverOpenGL10Win32::DriverOpenGL10Win32(platform::HDC deviceContext, platform::HGLRC renderingContext)
    : m_deviceContext(deviceContext), m_renderingContext(renderingContext), m_world(identity()),
      m_view(identity()), m_caps(&g_deviceCaps)
{
}

DriverOpenGL10Win32::~DriverOpenGL10Win32()
{
    if (m_renderingContext != nullptr) {
        // The context is unbound before it is deleted, so it is not current on this thread at the
        // moment of deletion.
        platform::wglMakeCurrent(nullptr, nullptr);
        platform::wglDeleteContext(m_renderingContext);
    }
    if (m_deviceContext != nullptr)
        platform::ReleaseDC(m_window != nullptr ? m_window->window : nullptr, m_deviceContext);
}

bool DriverOpenGL10Win32::initialize(DriverConfig& config)
{
    m_window = config.window;
    // The range starts at {1, 1}, so maxPointSize has a value even if the query writes nothing.
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    m_caps->maxPointSize = range[1];
    // No texture is ever made here, so images keep their own formats.
    mapEveryFormatToItself(*m_caps);
    return true;
}

bool DriverOpenGL10Win32::isReady()
{
    return m_renderingContext != nullptr;
}

void DriverOpenGL10Win32::setBackBufferSize(const int32_t*) {}

// GL keeps clear values between calls, so each value is stored and sent again only when it
// changes. A colour flag with a null colour leaves the colour buffer out of the clear.
void DriverOpenGL10Win32::clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil)
{
    GLbitfield buffers = 0;
    if ((flags & kClearColour) != 0 && colour != nullptr) {
        if (*colour != m_clearColour) {
            m_clearColour = *colour;
            GLfloat rgba[4];
            toFloats(m_clearColour, rgba);
            glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
        buffers |= GL_COLOR_BUFFER_BIT;
    }
    // Decided before the branches below. It holds only when depth is being cleared and the
    // engine's stored DepthWriteEnable is 0, which is the state in which setRenderState set the
    // mask to GL_FALSE.
    const bool depthLocked = (flags & kClearDepth) != 0 && renderState(RenderState::DepthWriteEnable) == 0;
    if ((flags & kClearDepth) != 0) {
        if (depth != m_clearDepth) {
            m_clearDepth = depth;
            glClearDepth(depth);
        }
        buffers |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kClearStencil) != 0) {
        if (stencil != m_clearStencil) {
            m_clearStencil = stencil;
            glClearStencil(static_cast<GLint>(stencil));
        }
        buffers |= GL_STENCIL_BUFFER_BIT;
    }
    // No flags, or only a colour flag with a null colour, means no glClear call and no change to
    // the mask.
    if (buffers == 0)
        return;
    // The depth mask also masks the clear; with depth writes off it is
    // lifted for the clear alone.
    if (depthLocked)
        glDepthMask(GL_TRUE);
    glClear(buffers);
    if (depthLocked)
        glDepthMask(GL_FALSE);
}

void DriverOpenGL10Win32::setViewport(const int32_t* rect)
{
    if (rect == nullptr)
        return;
    // OpenGL counts rows from the bottom of the target.
    const int32_t targetHeight = currentTargetSize()[1];
    // Example: rect {10, 20, 110, 220} as left, top, right, bottom on a 600-row target gives
    // glViewport(10, 380, 100, 200). The width is 110 − 10 and the height 220 − 20, and a bottom
    // edge 220 rows from the top sits 380 rows up from the bottom.
    glViewport(rect[0], targetHeight - rect[3], rect[2] - rect[0], rect[3] - rect[1]);
}

bool DriverOpenGL10Win32::beginScene()
{
    // Nothing is set up per frame, so the scene always starts.
    return true;
}

bool DriverOpenGL10Win32::present()
{
    glFlush();
    // Success means SwapBuffers returns exactly TRUE.
    return platform::SwapBuffers(m_deviceContext) == platform::TRUE;
}

void DriverOpenGL10Win32::loadModelView()
{
    Matrix4 modelView;
    // GL has one modelview matrix while the engine keeps world and view apart. The product of the
    // two stored matrices is therefore rebuilt on every change to either.
    Matrix4::multiply(m_view, m_world, modelView);  // world × view
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
}

void DriverOpenGL10Win32::setTransform(TransformType type, const Matrix4* matrix)
{
    if (matrix == nullptr)
        return;
    // Row-vector matrices load as they stand: OpenGL's column order reads
    // them transposed, which is what a column-vector product needs.
    switch (type) {
    case TransformType::World:
        m_world = *matrix;
        loadModelView();
        break;
    case TransformType::View:
        m_view = *matrix;
        loadModelView();
        break;
    case TransformType::Projection:
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(matrix->m);
        break;
    case TransformType::Texture0:
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(matrix->m);
        break;
    // Other types, such as texture stages past 0, change neither a matrix nor the current matrix
    // mode.
    default:
        break;
    }
}

void DriverOpenGL10Win32::resetTransform(TransformType type)
{
    switch (type) {
    case TransformType::World:
    case TransformType::View: {
        // The stored matrix follows the reset too; else the next change of
        // the other kind would multiply with the matrix before the reset.
        const Matrix4* cached = getTransform(type);
        Matrix4& stored = type == TransformType::World ? m_world : m_view;
        // getTransform's matrix is used when it returns one; a null result falls back to the
        // identity.
        stored = cached != nullptr ? *cached : identity();
        loadModelView();
        break;
    }
    case TransformType::Projection:
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        break;
    case TransformType::Texture0:
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        break;
    default:
        // Texture stages 1 to 3 have no matrix here; loading the identity
        // into whatever mode is current would wipe another matrix.
        break;
    }
}

void DriverOpenGL10Win32::setRenderState(RenderState state, uint32_t value)
{
    GLenum mapped = 0;
    GLenum second = 0;
    switch (state) {
    case RenderState::DepthTestEnable:
        enable(GL_DEPTH_TEST, value != 0);
        break;
    case RenderState::FillMode:
        if (lookUp(kFillModes, value, mapped))
            glPolygonMode(GL_FRONT_AND_BACK, mapped);
        break;
    case RenderState::DepthWriteEnable:
        glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
        break;
    case RenderState::AlphaTestEnable:
        enable(GL_ALPHA_TEST, value != 0);
        break;
    case RenderState::SourceBlend:
    case RenderState::DestinationBlend:
        // Both factors come from the cache, which holds the new one already.
        if (lookUp(kBlendFactors, renderState(RenderState::SourceBlend), mapped) &&
            lookUp(kBlendFactors, renderState(RenderState::DestinationBlend), second))
            glBlendFunc(mapped, second);
        break;
    case RenderState::CullMode:
        // Values 1 and 2 choose which winding counts as the front face, while glCullFace is left
        // as set elsewhere. Under setDefaultStates' GL_BACK, 1 culls clockwise triangles and 2
        // counter-clockwise ones. Any other value changes nothing.
        if (value == 0) {
            glDisable(GL_CULL_FACE);
        } else if (value == 1) {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
        } else if (value == 2) {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
        }
        break;
    case RenderState::DepthCompare:
        if (lookUp(kCompareFuncs, value, mapped))
            glDepthFunc(mapped);
        break;
    case RenderState::AlphaReference:
    case RenderState::AlphaCompare: {
        if (!lookUp(kCompareFuncs, renderState(RenderState::AlphaCompare), mapped))
            break;
        // Example: a reference of 128 gives 128/255 ≈ 0.502. Going through int32_t makes values
        // above 0x7FFFFFFF negative, so they clamp to 0, and anything over 255 clamps to 1.
        const auto reference = static_cast<int32_t>(renderState(RenderState::AlphaReference));
        glAlphaFunc(mapped, std::clamp(static_cast<GLfloat>(reference) / 255.0f, 0.0f, 1.0f));
        break;
    }
    case RenderState::AlphaBlendEnable:
        enable(GL_BLEND, value != 0);
        break;
    case RenderState::FogEnable:
        enable(GL_FOG, value != 0);
        break;
    case RenderState::FogColour: {
        GLfloat rgba[4];
        toFloats(value, rgba);
        glFogfv(GL_FOG_COLOR, rgba);
        break;
    }
    case RenderState::StencilEnable:
        enable(GL_STENCIL_TEST, value != 0);
        break;
    case RenderState::AmbientColour: {
        GLfloat rgba[4];
        toFloats(value, rgba);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
        break;
    }
    case RenderState::ClipPlaneEnable: {
        GLint planes = 0;
        glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
        // The value is read as a count of planes. For example, 2 enables planes 0 and 1 and
        // disables every other plane up to GL_MAX_CLIP_PLANES.
        for (GLint i = 0; i < planes; ++i)
            enable(GL_CLIP_PLANE0 + static_cast<GLenum>(i), static_cast<uint32_t>(i) < value);
        break;
    }
    case RenderState::PointSize: {
        GLfloat size = static_cast<GLfloat>(value);
        // Example: 0 becomes 1, and with a maxPointSize of 10, a value of 64 becomes 10.
        if (size < 1.0f)
            size = 1.0f;
        if (size > m_caps->maxPointSize)
            size = m_caps->maxPointSize;
        glPointSize(size);
        break;
    }
    case RenderState::ColourWriteMask:
        // Bit 0 is red, bit 1 green, bit 2 blue and bit 3 alpha. 0xF writes all four, and 0x7
        // leaves alpha unwritten.
        glColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
        break;
    case RenderState::AntialiasedLines:
        enable(GL_LINE_SMOOTH, value != 0);
        break;
    default:
        // Range fog, clipping, lighting, blend operation, scissor, and any
        // state past the table.
        break;
    }
}

// With no textures made, texture stage and sampler states have nothing to act on.
void DriverOpenGL10Win32::setTextureStageState(uint32_t, TextureStageState, uint32_t) {}

void DriverOpenGL10Win32::setSamplerState(uint32_t, SamplerState, uint32_t) {}

void DriverOpenGL10Win32::setDefaultStates()
{
    glPointSize(1.0f);
    glDisable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_DONT_CARE);
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
    glDisable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xFFFF);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_NORMALIZE);
}

bool DriverOpenGL10Win32::registerDepthStencilSurface(DepthStencilSurface* surface)
{
    // Registration accepts any non-null object and keeps nothing. So unregistering does nothing,
    // listing adds nothing, and the registered checks below answer from the pointer alone.
    return surface != nullptr;
}

bool DriverOpenGL10Win32::registerTexture(Texture* texture)
{
    return texture != nullptr;
}

bool DriverOpenGL10Win32::registerIndexBuffer(IndexBuffer* buffer)
{
    return buffer != nullptr;
}

bool DriverOpenGL10Win32::registerVertexBuffer(VertexBuffer* buffer)
{
    return buffer != nullptr;
}

void DriverOpenGL10Win32::unregisterDepthStencilSurface(DepthStencilSurface*) {}
void DriverOpenGL10Win32::unregisterTexture(Texture*) {}
void DriverOpenGL10Win32::unregisterIndexBuffer(IndexBuffer*) {}
void DriverOpenGL10Win32::unregisterVertexBuffer(VertexBuffer*) {}

bool DriverOpenGL10Win32::isDepthStencilSurfaceRegistered(DepthStencilSurface* surface)
{
    return surface != nullptr;
}

bool DriverOpenGL10Win32::isTextureRegistered(Texture* texture)
{
    return texture != nullptr;
}

bool DriverOpenGL10Win32::isIndexBufferRegistered(IndexBuffer* buffer)
{
    return buffer != nullptr;
}

bool DriverOpenGL10Win32::isVertexBufferRegistered(VertexBuffer* buffer)
{
    return buffer != nullptr;
}

void DriverOpenGL10Win32::listDepthStencilSurfaces(std::vector<DepthStencilSurface*>&) {}
void DriverOpenGL10Win32::listTextures(std::vector<Texture*>&) {}
void DriverOpenGL10Win32::listIndexBuffers(std::vector<IndexBuffer*>&) {}
void DriverOpenGL10Win32::listVertexBuffers(std::vector<VertexBuffer*>&) {}

void DriverOpenGL10Win32::setTexture(uint32_t stage, Texture* texture)
{
    // Only stage 0 is tracked. Its flag decides whether drawPrimitiveUP draws at all.
    if (stage == 0)
        m_stage0Textured = texture != nullptr;
}

void DriverOpenGL10Win32::setIndexBuffer(IndexBuffer*) {}
void DriverOpenGL10Win32::setVertexBuffer(VertexBuffer*) {}
void DriverOpenGL10Win32::setRenderTarget(RenderTarget*, DepthStencilSurface*) {}
// Buffer draws do nothing here; only drawPrimitiveUP reaches GL.
void DriverOpenGL10Win32::drawPrimitive(PrimitiveType, uint32_t, uint32_t) {}
void DriverOpenGL10Win32::drawIndexedPrimitive(PrimitiveType, uint32_t, uint32_t, uint32_t, uint32_t) {}

void DriverOpenGL10Win32::drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount,
                                          const void* vertices, uint32_t stride)
{
    GLenum mode = 0;
    if (!lookUp(kPrimitiveTypes, static_cast<uint32_t>(type), mode))
        return;
    // Without textures a textured primitive would come out as a flat box
    // of its vertex colour; the target quad that ends every frame would
    // cover the whole screen in white. Such primitives are left out.
    if (m_stage0Textured)
        return;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    // Vertex data may be null only when the count is 0, as for an unknown type.
    if (count > 0 && vertices == nullptr)
        return;
    const auto* vertex = static_cast<const uint8_t*>(vertices);
    glBegin(mode);
    for (uint32_t i = 0; i < count; ++i, vertex += stride) {
        // Each vertex begins with three position floats. Then come the optional normal (12 bytes),
        // diffuse (4), specular (4), blend weights (16) and texture coordinates, in that order.
        // Fields skipped still move the offset. For example, a normal plus diffuse puts the
        // diffuse colour at byte 24 and texture coordinates at byte 28.
        const uint8_t* field = vertex + 3 * sizeof(float);
        if ((format & kVertexNormal) != 0) {
            glNormal3fv(reinterpret_cast<const GLfloat*>(field));
            field += 3 * sizeof(float);
        }
        if ((format & kVertexDiffuse) != 0) {
            uint32_t argb;
            // memcpy reads the four bytes without relying on their alignment.
            std::memcpy(&argb, field, sizeof(argb));
            // Diffuse is stored as ARGB while GL takes RGBA bytes, so 0x80FF4000 goes out as
            // {0xFF, 0x40, 0x00, 0x80}.
            const GLubyte rgba[4] = {static_cast<GLubyte>(argb >> 16), static_cast<GLubyte>(argb >> 8),
                                     static_cast<GLubyte>(argb), static_cast<GLubyte>(argb >> 24)};
            glColor4ubv(rgba);
            field += 4;
        }
        if ((format & kVertexSpecular) != 0)
            field += 4;
        if ((format & kVertexBlendWeights) != 0)
            field += 16;
        if ((format & kVertexTexCoordMask) != 0)
            glTexCoord2fv(reinterpret_cast<const GLfloat*>(field));
        // glVertex comes last because it emits the vertex with the normal, colour and coordinates
        // set before it.
        glVertex3fv(reinterpret_cast<const GLfloat*>(vertex));
    }
    glEnd();
}

void DriverOpenGL10Win32::getCurrentDisplayMode(DisplayMode*) {}

uint32_t DriverOpenGL10Win32::getDisplayModeCount()
{
    // Reports no display modes, so any enumeration over the count visits none.
    return 0;
}

void DriverOpenGL10Win32::getDisplayMode(uint32_t, DisplayMode*) {}
void DriverOpenGL10Win32::setLight(uint32_t, const Light*) {}

const char* DriverOpenGL10Win32::getErrorText()
{
    return m_errorText;
}

} // namespace velmara::video
