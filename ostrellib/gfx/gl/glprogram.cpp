// The program builder: GLSL of the epilogue and the window pass, compiling, linking and
// uniform upload.
#include "gfx/gl/glprogram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <initializer_list>

#include "gfx/effectfile.h"

namespace {

// D3D clip space to GL's. z' = 2z - w maps D3D's [0, w] onto GL's [-w, w]; the offset moves the picture
// (0.5 - one subpixel step) pixel right and down so that D3D's pixel centres and top-left rule hold; y is
// negated because targets are stored top row first.
constexpr const char* EpilogueVertexSource = R"(#version 330 core
uniform vec2 OstrelPixelOffset;
vec4 OstrelClip(vec4 p) {
    return vec4(p.x + OstrelPixelOffset.x * p.w, -p.y + OstrelPixelOffset.y * p.w, 2.0 * p.z - p.w, p.w);
}
)";

// The alpha test compares the alpha in 0..255 with the reference by D3D's comparison (0 never .. 7 always).
constexpr const char* EpilogueFragmentSource = R"(#version 330 core
layout(location = 0) out vec4 OstrelFragColor;
uniform int OstrelAlphaFunc;
uniform float OstrelAlphaRef;
void OstrelOutput(vec4 color) {
    float a = floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5);
    bool kept = true;
    if (OstrelAlphaFunc == 0) kept = false;
    else if (OstrelAlphaFunc == 1) kept = a < OstrelAlphaRef;
    else if (OstrelAlphaFunc == 2) kept = a == OstrelAlphaRef;
    else if (OstrelAlphaFunc == 3) kept = a <= OstrelAlphaRef;
    else if (OstrelAlphaFunc == 4) kept = a > OstrelAlphaRef;
    else if (OstrelAlphaFunc == 5) kept = a != OstrelAlphaRef;
    else if (OstrelAlphaFunc == 6) kept = a >= OstrelAlphaRef;
    if (!kept) discard;
    OstrelFragColor = color;
}
)";

// A triangle over the window; the picture's row 0 (its top) goes to the window's top.
constexpr const char* PresentVertexSource = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* PresentFragmentSource = R"(#version 330 core
in vec2 uv;
layout(location = 0) out vec4 color;
uniform sampler2D picture;
uniform sampler2D ramp;
uniform bool useRamp;
void main() {
    vec3 c = texture(picture, uv).rgb;
    if (useRamp) {
        ivec3 i = ivec3(floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5));
        c = vec3(texelFetch(ramp, ivec2(i.r, 0), 0).r, texelFetch(ramp, ivec2(i.g, 0), 0).g,
                 texelFetch(ramp, ivec2(i.b, 0), 0).b);
    }
    color = vec4(c, 1.0);
}
)";

// GL's log length counts the closing zero and is 0 when there is no log, so the buffer gets at
// least one byte. The text is then cut at the first zero: a log of "abc" reports 4 and returns 3
// characters.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Same steps as ShaderLog, but asked of a program object, which has its own GL query functions.
std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Joins the given shader objects into a new program. A stage may come in several objects, which is
// how the epilogue's functions reach the stage that calls them. Names of 0 are skipped. On failure
// the program is deleted, the log is appended to errors and 0 comes back.
GLuint Link(std::initializer_list<GLuint> shaders, std::string& errors) {
    GLuint program = glCreateProgram();
    for (GLuint shader : shaders)
        if (shader != 0) glAttachShader(program, shader);
    glLinkProgram(program);
    // The linked program keeps its own executable, so the shaders can be let go here. They still
    // belong to the caller, who can link the same epilogue objects into further programs.
    for (GLuint shader : shaders)
        if (shader != 0) glDetachShader(program, shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        errors += ProgramLog(program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A uniform the linker dropped or never saw gets location -1, which GL's uniform calls silently
// ignore.
void FindEpilogue(SGlProgram& program) {
    program.pixelOffset = glGetUniformLocation(program.name, "OstrelPixelOffset");
    program.alphaFunc = glGetUniformLocation(program.name, "OstrelAlphaFunc");
    program.alphaRef = glGetUniformLocation(program.name, "OstrelAlphaRef");
}

}  // namespace

uint32_t GlCompileShader(uint32_t stage, const std::string& source, std::string& errors) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // One string with no length array: GL reads it up to its closing zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        // The log is appended, not assigned, so one errors string can gather the messages of
        // several shaders.
        errors += ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both stages are compiled even when the first fails, so errors can report both. Each non-zero
// name handed back is the caller's to delete.
bool GlCompileEpilogue(uint32_t& vertexShader, uint32_t& fragmentShader, std::string& errors) {
    vertexShader = GlCompileShader(GL_VERTEX_SHADER, EpilogueVertexSource, errors);
    fragmentShader = GlCompileShader(GL_FRAGMENT_SHADER, EpilogueFragmentSource, errors);
    return vertexShader != 0 && fragmentShader != 0;
}

uint32_t GlLinkProgram(uint32_t vertexShader, uint32_t fragmentShader, uint32_t epilogueVertex,
                       uint32_t epilogueFragment, SGlProgram& program, std::string& errors) {
    program.name = Link({vertexShader, fragmentShader, epilogueVertex, epilogueFragment}, errors);
    // The lookup needs a linked program, so it is left out when Link returned 0.
    if (program.name != 0) FindEpilogue(program);
    return program.name;
}

// Needs program.name to be linked already. parameters, values and dirty share the index of
// file.parameters, and the upload looks up types by that index. Only a pointer to the file is
// kept, so the file must outlive the program and its parameter list must keep its order.
void GlBindEffectParameters(const SGfxEffectFile& file, SGlProgram& program) {
    program.file = &file;
    program.parameters.clear();
    program.values.clear();
    for (const SGfxEffectParameter& parameter : file.parameters) {
        program.parameters.push_back(glGetUniformLocation(program.name, parameter.name.c_str()));
        program.values.push_back(parameter.defaults);
    }
    // Every parameter starts as waiting, so the first upload sends all the defaults the pass uses.
    program.dirty.assign(file.parameters.size(), 1);
    program.anyDirty = true;
}

// Expects a program whose name is still 0, because a failed compile leaves the name as it came and
// the test below relies on it. On success the new program is left in use.
bool GlBuildPresentProgram(SGlProgram& program, std::string& errors) {
    GLuint vertex = GlCompileShader(GL_VERTEX_SHADER, PresentVertexSource, errors);
    GLuint fragment = GlCompileShader(GL_FRAGMENT_SHADER, PresentFragmentSource, errors);
    if (vertex != 0 && fragment != 0) program.name = Link({vertex, fragment}, errors);
    // The program no longer needs the shader objects after linking, and GL ignores a delete of 0.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program.name == 0) return false;
    glUseProgram(program.name);
    // Sampler uniforms hold texture unit numbers and apply to the program in use, hence
    // glUseProgram first.
    glUniform1i(glGetUniformLocation(program.name, "picture"), 0);
    glUniform1i(glGetUniformLocation(program.name, "ramp"), 1);
    // This program has no alpha test, so the alphaFunc slot carries the location of useRamp
    // instead.
    program.alphaFunc = glGetUniformLocation(program.name, "useRamp");
    return true;
}

// Walks the parameters and sends only those marked dirty. glUniform calls act on the current
// program, so it must be this one, with GlBindEffectParameters already run on it.
void GlUploadEffectValues(SGlProgram& program) {
    const SGfxEffectFile& file = *program.file;
    for (size_t i = 0; i < program.parameters.size(); ++i) {
        if (!program.dirty[i]) continue;
        // Cleared before the location test, so a parameter the pass does not use is not looked at
        // again until it is marked anew.
        program.dirty[i] = 0;
        const int location = program.parameters[i];
        const std::vector<uint32_t>& words = program.values[i];
        if (location < 0 || words.empty()) continue;
        // The words hold raw bits: 0x3F800000 is sent as 1.0 for a float type. Each value needs as
        // many words as its type has components, 16 for a matrix; only emptiness is tested above.
        const auto* floats = reinterpret_cast<const GLfloat*>(words.data());
        switch (file.parameters[i].type) {
            case EGfxEffectParameterType::Float: glUniform1fv(location, 1, floats); break;
            case EGfxEffectParameterType::Vector2: glUniform2fv(location, 1, floats); break;
            case EGfxEffectParameterType::Vector3: glUniform3fv(location, 1, floats); break;
            case EGfxEffectParameterType::Vector4: glUniform4fv(location, 1, floats); break;
            // GL_FALSE means no transposing: the first four words become the first column in GLSL.
            case EGfxEffectParameterType::Matrix: glUniformMatrix4fv(location, 1, GL_FALSE, floats); break;
            default: glUniform1i(location, static_cast<GLint>(words[0])); break;  // int, bool, a sampler's unit
        }
    }
    program.anyDirty = false;
}

void GlDeleteProgram(SGlProgram& program) {
    if (program.name != 0) glDeleteProgram(program.name);
    // Clearing the name makes a second call do nothing.
    program.name = 0;
}
