#include "platform/d3dgl/StagePrograms.h"

#include <string>

namespace platform::d3dgl {

namespace {

// Arguments as the programs name them; the texture environment takes the
// specular colour as the primary one and the temporary register as the
// previous result, and so do the programs.
enum Argument : unsigned { kDiffuse = 0, kCurrent = 1, kTexture = 2, kNoArgument = 7 };
constexpr unsigned kArgumentBits = 3;
constexpr unsigned kOpBits = 3;
constexpr unsigned kStageBits = 2 * (kOpBits + 2 * kArgumentBits);

bool argumentOf(DWORD arg, unsigned& out)
{
    if ((arg & ~D3DTA_SELECTMASK) != 0)
        return false; // complement and alpha replication stay with the environment
    switch (arg) {
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR:
        out = kDiffuse;
        return true;
    case D3DTA_CURRENT:
    case D3DTA_TEMP:
        out = kCurrent;
        return true;
    case D3DTA_TEXTURE:
        out = kTexture;
        return true;
    default:
        return false;
    }
}

// One half of a stage: its operation and the arguments it reads (unread
// ones are left out of the key, so setups differing only there share a
// program).
bool halfOf(DWORD op, DWORD arg1, DWORD arg2, bool alpha, uint64_t& out)
{
    unsigned first = kNoArgument, second = kNoArgument;
    switch (op) {
    case D3DTOP_DISABLE: // only an alpha half gets here: the current alpha passes
        if (!alpha)
            return false;
        break;
    case D3DTOP_SELECTARG1:
        if (!argumentOf(arg1, first))
            return false;
        break;
    case D3DTOP_SELECTARG2:
        if (!argumentOf(arg2, second))
            return false;
        break;
    case D3DTOP_MODULATE:
        if (!argumentOf(arg1, first) || !argumentOf(arg2, second))
            return false;
        break;
    default:
        return false;
    }
    out = op | first << kOpBits | second << (kOpBits + kArgumentBits);
    return true;
}

std::string argumentText(unsigned argument, unsigned stage, bool white)
{
    switch (argument) {
    case kDiffuse:
        return white ? "vec4(1.0)" : "gl_Color";
    case kCurrent:
        return "current";
    default:
        return "texel" + std::to_string(stage);
    }
}

std::string halfText(uint64_t half, unsigned stage, const char* part, bool white)
{
    const auto op = static_cast<DWORD>(half & ((1u << kOpBits) - 1));
    const auto first = static_cast<unsigned>(half >> kOpBits) & ((1u << kArgumentBits) - 1);
    const auto second = static_cast<unsigned>(half >> (kOpBits + kArgumentBits)) & ((1u << kArgumentBits) - 1);
    switch (op) {
    case D3DTOP_SELECTARG1:
        return argumentText(first, stage, white) + part;
    case D3DTOP_SELECTARG2:
        return argumentText(second, stage, white) + part;
    case D3DTOP_MODULATE:
        return argumentText(first, stage, white) + part + " * " + argumentText(second, stage, white) + part;
    default: // the alpha half of a disabled alpha operation
        return std::string("current") + part;
    }
}

GLuint compile(GLenum kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool StagePrograms::keyOf(const Stage* stages, unsigned count, uint64_t& key)
{
    if (count == 0 || count > kMostStages)
        return false;
    key = count;
    for (unsigned i = 0; i < count; ++i) {
        uint64_t colour = 0, alpha = 0;
        const Stage& s = stages[i];
        if (!halfOf(s.colourOp, s.colourArg1, s.colourArg2, false, colour) ||
            !halfOf(s.alphaOp, s.alphaArg1, s.alphaArg2, true, alpha))
            return false;
        key |= (colour | alpha << (kOpBits + 2 * kArgumentBits)) << (2 + i * kStageBits);
    }
    return true;
}

GLuint StagePrograms::program(uint64_t key)
{
    for (const Built& built : programs_) {
        if (built.key == key)
            return built.program;
    }
    // A setup that fails to build is remembered too, so it is tried once.
    const GLuint made = build(key);
    programs_.push_back(Built{key, made});
    return made;
}

GLuint StagePrograms::build(uint64_t key)
{
    const auto count = static_cast<unsigned>(key & 3);
    const bool white = (key & kWhiteDiffuse) != 0;
    const uint64_t halfMask = (uint64_t(1) << (kOpBits + 2 * kArgumentBits)) - 1;
    // Each stage samples its own unit with its own coordinates, as the
    // texture environment does, and its result is the next stage's current.
    std::string source = "#version 110\n";
    for (unsigned i = 0; i < count; ++i)
        source += "uniform sampler2D texture" + std::to_string(i) + ";\n";
    source += std::string("void main()\n{\n    vec4 current = ") + (white ? "vec4(1.0)" : "gl_Color") + ";\n";
    for (unsigned i = 0; i < count; ++i) {
        const uint64_t stage = key >> (2 + i * kStageBits);
        const std::string n = std::to_string(i);
        source += "    vec4 texel" + n + " = texture2D(texture" + n + ", gl_TexCoord[" + n + "].xy);\n";
        source += "    current = vec4(" + halfText(stage & halfMask, i, ".rgb", white) + ", " +
            halfText((stage >> (kOpBits + 2 * kArgumentBits)) & halfMask, i, ".a", white) + ");\n";
    }
    source += "    gl_FragColor = current;\n}\n";

    const GLuint shader = compile(GL_FRAGMENT_SHADER, source);
    if (shader == 0)
        return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (unsigned i = 0; i < count; ++i)
        glUniform1i(glGetUniformLocation(program, ("texture" + std::to_string(i)).c_str()), static_cast<GLint>(i));
    glUseProgram(static_cast<GLuint>(previous));
    return program;
}

void StagePrograms::release()
{
    for (const Built& built : programs_) {
        if (built.program != 0)
            glDeleteProgram(built.program);
    }
    programs_.clear();
}

} // namespace platform::d3dgl
