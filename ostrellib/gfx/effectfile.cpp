// The effect-file parser: pragma lines, file-scope uniforms and the pass sources.
#include "gfx/effectfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

// Turns the text of an effect file into an SGfxEffectFile and assembles the GLSL source of a pass
// from that same text. GfxParseEffectFile runs a parser that blanks out comments, then walks the
// lines once: a line starting with # goes to Directive, any other to Code, which collects
// file-scope uniforms, and Finish checks what can be known only at the end. The first error stops
// the parse and is reported with its line. State keys are read through tables whose row numbers
// are the enumerators, so table order and enum order must agree. GfxAssembleEffectPassSource
// relies on the parse having checked the entry names, which it writes into main unchanged.
struct SNamedValue {
    std::string_view name;
    uint32_t value;
};

// Widens an enumerator to the uint32_t that the tables store; the same number serves as the index
// of a state's row in kRenderStates or kSamplerStates.
template <typename TEnum>
constexpr uint32_t N(TEnum value) { return static_cast<uint32_t>(value); }

// Value names, each to our own number. Mapped to device states when the effect object is built.
constexpr SNamedValue kBoolValues[] = {{"false", 0}, {"true", 1}};
constexpr SNamedValue kBlendValues[] = {
    {"zero", N(EGfxEffectBlend::Zero)}, {"one", N(EGfxEffectBlend::One)},
    {"srccolor", N(EGfxEffectBlend::SrcColor)}, {"invsrccolor", N(EGfxEffectBlend::InvSrcColor)},
    {"srcalpha", N(EGfxEffectBlend::SrcAlpha)}, {"invsrcalpha", N(EGfxEffectBlend::InvSrcAlpha)},
    {"destalpha", N(EGfxEffectBlend::DestAlpha)}, {"invdestalpha", N(EGfxEffectBlend::InvDestAlpha)},
    {"destcolor", N(EGfxEffectBlend::DestColor)}, {"invdestcolor", N(EGfxEffectBlend::InvDestColor)},
    {"srcalphasat", N(EGfxEffectBlend::SrcAlphaSat)}, {"bothsrcalpha", N(EGfxEffectBlend::BothSrcAlpha)},
    {"bothinvsrcalpha", N(EGfxEffectBlend::BothInvSrcAlpha)}, {"blendfactor", N(EGfxEffectBlend::BlendFactor)},
    {"invblendfactor", N(EGfxEffectBlend::InvBlendFactor)}};
constexpr SNamedValue kBlendOpValues[] = {
    {"add", N(EGfxEffectBlendOp::Add)}, {"subtract", N(EGfxEffectBlendOp::Subtract)},
    {"revsubtract", N(EGfxEffectBlendOp::RevSubtract)}, {"min", N(EGfxEffectBlendOp::Min)},
    {"max", N(EGfxEffectBlendOp::Max)}};
constexpr SNamedValue kCompareValues[] = {
    {"never", N(EGfxEffectCompare::Never)}, {"less", N(EGfxEffectCompare::Less)},
    {"equal", N(EGfxEffectCompare::Equal)}, {"lessequal", N(EGfxEffectCompare::LessEqual)},
    {"greater", N(EGfxEffectCompare::Greater)}, {"notequal", N(EGfxEffectCompare::NotEqual)},
    {"greaterequal", N(EGfxEffectCompare::GreaterEqual)}, {"always", N(EGfxEffectCompare::Always)}};
constexpr SNamedValue kCullValues[] = {
    {"none", N(EGfxEffectCull::None)}, {"cw", N(EGfxEffectCull::Clockwise)}, {"ccw", N(EGfxEffectCull::CounterClockwise)}};
constexpr SNamedValue kFillValues[] = {
    {"point", N(EGfxEffectFill::Point)}, {"wireframe", N(EGfxEffectFill::Wireframe)}, {"solid", N(EGfxEffectFill::Solid)}};
constexpr SNamedValue kShadeValues[] = {
    {"flat", N(EGfxEffectShade::Flat)}, {"gouraud", N(EGfxEffectShade::Gouraud)}, {"phong", N(EGfxEffectShade::Phong)}};
constexpr SNamedValue kFogModeValues[] = {
    {"none", N(EGfxEffectFogMode::None)}, {"exp", N(EGfxEffectFogMode::Exp)},
    {"exp2", N(EGfxEffectFogMode::Exp2)}, {"linear", N(EGfxEffectFogMode::Linear)}};
constexpr SNamedValue kMaterialSourceValues[] = {
    {"material", N(EGfxEffectMaterialSource::Material)}, {"color1", N(EGfxEffectMaterialSource::Color1)},
    {"color2", N(EGfxEffectMaterialSource::Color2)}};
// Names here may start with a digit, as 1weights does, because a value is compared as a whole word
// and never has to be an identifier.
constexpr SNamedValue kVertexBlendValues[] = {
    {"disable", N(EGfxEffectVertexBlend::Disable)}, {"1weights", N(EGfxEffectVertexBlend::Weights1)},
    {"2weights", N(EGfxEffectVertexBlend::Weights2)}, {"3weights", N(EGfxEffectVertexBlend::Weights3)},
    {"tweening", N(EGfxEffectVertexBlend::Tweening)}, {"0weights", N(EGfxEffectVertexBlend::Weights0)}};
// Minification and magnification share this list; none is missing from it, so minfilter=none is
// refused, while the mip list below takes none and refuses anisotropic.
constexpr SNamedValue kFilterValues[] = {
    {"point", N(EGfxEffectFilter::Point)}, {"linear", N(EGfxEffectFilter::Linear)},
    {"anisotropic", N(EGfxEffectFilter::Anisotropic)}};
constexpr SNamedValue kMipFilterValues[] = {
    {"none", N(EGfxEffectFilter::None)}, {"point", N(EGfxEffectFilter::Point)}, {"linear", N(EGfxEffectFilter::Linear)}};
constexpr SNamedValue kAddressValues[] = {
    {"wrap", N(EGfxEffectAddress::Wrap)}, {"mirror", N(EGfxEffectAddress::Mirror)},
    {"clamp", N(EGfxEffectAddress::Clamp)}, {"border", N(EGfxEffectAddress::Border)},
    {"mirroronce", N(EGfxEffectAddress::MirrorOnce)}};
// These are bits, not enumerators: ParseStateValue ORs the names of a list such as red|green
// together.
constexpr SNamedValue kColorMaskValues[] = {
    {"red", GfxColorMaskRed}, {"green", GfxColorMaskGreen}, {"blue", GfxColorMaskBlue}, {"alpha", GfxColorMaskAlpha}};

// A state key: its name, how its value reads, the value names it takes and the range of its numbers.
struct SStateKey {
    std::string_view name;
    EGfxEffectValueKind kind;
    // A view of one of the constexpr arrays above, which live as long as the program. Empty for
    // keys that take only numbers; FindValue then finds nothing and the text is read as a number.
    std::span<const SNamedValue> values = {};
    // Both bounds are inclusive and are checked for Number, Color and ColorMask values that are
    // written as a number. With alpharef's maximum of 255, alpharef=255 is taken and alpharef=256
    // refused; Float values are not compared with them.
    uint32_t maximum = UINT32_MAX;
    uint32_t minimum = 0;
};

using K = EGfxEffectValueKind;

// In the order of EGfxEffectRenderState. Mapped to device states when the effect object is built.
constexpr SStateKey kRenderStates[] = {
    {"zenable", K::Bool, kBoolValues}, {"fillmode", K::Fill, kFillValues}, {"shademode", K::Shade, kShadeValues},
    {"zwriteenable", K::Bool, kBoolValues}, {"alphatestenable", K::Bool, kBoolValues},
    {"lastpixel", K::Bool, kBoolValues}, {"srcblend", K::Blend, kBlendValues}, {"destblend", K::Blend, kBlendValues},
    {"cullmode", K::Cull, kCullValues}, {"zfunc", K::Compare, kCompareValues}, {"alpharef", K::Number, {}, 255},
    {"alphafunc", K::Compare, kCompareValues}, {"ditherenable", K::Bool, kBoolValues},
    {"alphablendenable", K::Bool, kBoolValues}, {"fogenable", K::Bool, kBoolValues},
    {"specularenable", K::Bool, kBoolValues}, {"fogcolor", K::Color}, {"fogtablemode", K::FogMode, kFogModeValues},
    {"fogstart", K::Float}, {"fogend", K::Float}, {"fogdensity", K::Float}, {"rangefogenable", K::Bool, kBoolValues},
    {"texturefactor", K::Color}, {"clipping", K::Bool, kBoolValues}, {"lighting", K::Bool, kBoolValues},
    {"ambient", K::Color}, {"fogvertexmode", K::FogMode, kFogModeValues}, {"colorvertex", K::Bool, kBoolValues},
    {"localviewer", K::Bool, kBoolValues}, {"normalizenormals", K::Bool, kBoolValues},
    {"diffusematerialsource", K::MaterialSource, kMaterialSourceValues},
    {"specularmaterialsource", K::MaterialSource, kMaterialSourceValues},
    {"ambientmaterialsource", K::MaterialSource, kMaterialSourceValues},
    {"emissivematerialsource", K::MaterialSource, kMaterialSourceValues},
    {"vertexblend", K::VertexBlend, kVertexBlendValues}, {"pointsize", K::Float}, {"pointsize_min", K::Float},
    {"pointspriteenable", K::Bool, kBoolValues}, {"pointscaleenable", K::Bool, kBoolValues},
    {"pointscale_a", K::Float}, {"pointscale_b", K::Float}, {"pointscale_c", K::Float}, {"pointsize_max", K::Float},
    {"colorwriteenable", K::ColorMask, kColorMaskValues, 15}, {"blendop", K::BlendOp, kBlendOpValues},
    {"scissortestenable", K::Bool, kBoolValues}, {"slopescaledepthbias", K::Float}, {"depthbias", K::Float},
    {"separatealphablendenable", K::Bool, kBoolValues}, {"srcblendalpha", K::Blend, kBlendValues},
    {"destblendalpha", K::Blend, kBlendValues}, {"blendopalpha", K::BlendOp, kBlendOpValues},
    {"blendfactor", K::Color}};
// Compares only the number of rows with the last enumerator. It catches a missing or surplus row,
// but two swapped rows still compile, and a key would then set its neighbour's state, so add a row
// at the position its enumerator has.
static_assert(std::size(kRenderStates) == N(EGfxEffectRenderState::BlendFactor) + 1);

// In the order of EGfxEffectSamplerState. Mapped to device states when the effect object is built.
constexpr SStateKey kSamplerStates[] = {
    {"minfilter", K::Filter, kFilterValues}, {"magfilter", K::Filter, kFilterValues},
    {"mipfilter", K::Filter, kMipFilterValues}, {"mipmaplodbias", K::Float}, {"maxanisotropy", K::Number, {}, 16, 1},
    {"addressu", K::Address, kAddressValues}, {"addressv", K::Address, kAddressValues},
    {"addressw", K::Address, kAddressValues}};
// The same count check for sampler keys: eight rows, so AddressW must be 7. The order within the
// table is again not checked.
static_assert(std::size(kSamplerStates) == N(EGfxEffectSamplerState::AddressW) + 1);

// Why the device does not apply a pass key's value, or nullptr when it does (or draws as that value
// says whatever the key holds: no device dithers or shades per pixel, none offers a scissor rectangle
// smaller than the target). Such keys are refused, so that no pass draws otherwise than its file says.
const char* NotApplied(EGfxEffectRenderState state, uint32_t value) {
    using R = EGfxEffectRenderState;
    // The numbers that kBoolValues gives to false and true, since a Bool value arrives here as a
    // plain word.
    constexpr uint32_t False = 0, True = 1;
    switch (state) {
        case R::ShadeMode: return value == N(EGfxEffectShade::Flat) ? "colours are always interpolated" : nullptr;
        case R::LastPixel: return value != False ? "lines always end before their last pixel" : nullptr;
        case R::DitherEnable: return value != False ? "there is no dithering" : nullptr;
        case R::FogEnable:
        case R::RangeFogEnable: return value != False ? "there is no fog" : nullptr;
        case R::FogTableMode:
        case R::FogVertexMode: return value != N(EGfxEffectFogMode::None) ? "there is no fog" : nullptr;
        // Refused whatever the value, unlike fogenable=false or fogtablemode=none, which ask for
        // what the device does anyway.
        case R::FogColor:
        case R::FogStart:
        case R::FogEnd:
        case R::FogDensity: return "there is no fog";
        case R::Clipping: return value != True ? "geometry is always clipped" : nullptr;
        case R::ColorVertex: return value != True ? "vertex colours are always used" : nullptr;
        case R::DiffuseMaterialSource:
            return value != N(EGfxEffectMaterialSource::Color1) ? "diffuse comes from the first vertex colour"
                                                                : nullptr;
        case R::SpecularMaterialSource:
            return value != N(EGfxEffectMaterialSource::Color2) ? "specular comes from the second vertex colour"
                                                                : nullptr;
        case R::AmbientMaterialSource:
        case R::EmissiveMaterialSource:
            return value != N(EGfxEffectMaterialSource::Material) ? "ambient and emissive come from the material"
                                                                  : nullptr;
        case R::VertexBlend: return value == N(EGfxEffectVertexBlend::Tweening) ? "there is no tweening" : nullptr;
        case R::SlopeScaleDepthBias:
        // The value is the bit pattern ParseStateValue stored, so it is copied back into a float
        // before the comparison. Comparing as a float lets -0.0 pass as well, although its bits
        // are not zero.
        case R::DepthBias: {
            float bias;
            std::memcpy(&bias, &value, sizeof bias);
            return bias != 0.0f ? "there is no depth bias" : nullptr;
        }
        // Keys without a case above are applied with any value ParseStateValue accepts.
        default: return nullptr;
    }
}

struct SParameterType {
    std::string_view name;
    EGfxEffectParameterType type;
};
// The GLSL type names a file-scope uniform may have. Uniform refuses any other, mat3 or ivec2 for
// example, because its value would have no parameter type to live in.
constexpr SParameterType kParameterTypes[] = {
    {"float", EGfxEffectParameterType::Float}, {"int", EGfxEffectParameterType::Int},
    {"bool", EGfxEffectParameterType::Bool}, {"vec2", EGfxEffectParameterType::Vector2},
    {"vec3", EGfxEffectParameterType::Vector3}, {"vec4", EGfxEffectParameterType::Vector4},
    {"mat4", EGfxEffectParameterType::Matrix}, {"sampler2D", EGfxEffectParameterType::Sampler2D},
    {"sampler3D", EGfxEffectParameterType::Sampler3D}};

// The limit is inclusive: Parse refuses a text only when it is longer than 1048576 bytes, and does
// so before copying it.
constexpr size_t kMaximumFileBytes = 1024 * 1024;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The line end is left out because Parse has already cut the text at each '\n'; '\r' is in, so
// files with CRLF line ends read the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// Accepts ASCII letters, digits and underscores with no digit first; empty text is no identifier.
// Names that pass can be written into GLSL source as they are.
bool IsIdentifier(std::string_view text) {
    if (text.empty() || !IsIdentifierStart(text[0])) return false;
    for (char c : text) if (!IsIdentifierChar(c)) return false;
    return true;
}

// Names the file may not define: GLSL's own, main, and the layer's (ostrel in any case, and the vertex
// attributes the pass source declares before the file).
bool IsReserved(std::string_view name) {
    if (name == "main" || name.starts_with("gl_")) return true;
    for (std::string_view attribute : {"inPosition", "inNormal", "inDiffuse", "inSpecular", "inBlendWeights"})
        if (name == attribute) return true;
    // Eleven characters are the ten of inTexCoord and one digit. inTexCoord0 to inTexCoord7 are
    // taken, matching the eight sets the vertex prelude declares; inTexCoord8 stays free for the
    // file.
    if (name.size() == 11 && name.starts_with("inTexCoord") && name[10] >= '0' && name[10] <= '7') return true;
    if (name.size() < 6) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so Ostrel, OSTREL and ostrel
    // all match as a prefix. The length check before it keeps name[i] in range.
    for (size_t i = 0; i < 6; ++i) if ((name[i] | 0x20) != "ostrel"[i]) return false;
    return true;
}

// An unsigned integer literal: decimal, 0x hexadecimal or, with a leading 0, octal, as GLSL reads them.
bool ParseUnsigned(std::string_view text, uint32_t& value) {
    // Examples: 0x1F gives 31, 017 gives 15 and 08 fails because 8 is no octal digit. A lone 0
    // stays decimal, and 0x without digits falls into the octal branch and fails at the x.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Requires that from_chars used the whole text, so 12px fails, as does a number beyond 32
    // bits. from_chars takes no sign for an unsigned type, so -1 fails too. The value may have
    // been written even when the answer is false.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A finite float literal, with an optional f suffix and sign; integer literals read as their value.
bool ParseFloat(std::string_view text, float& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    uint32_t integer = 0;
    // Integers are tried before the f suffix is removed, because in 0xff the last f is a digit:
    // the text reads as 255. 5f fails here, then loses its suffix and reads as 5.
    if (ParseUnsigned(text, integer)) {
        value = negative ? -static_cast<float>(integer) : static_cast<float>(integer);
        return true;
    }
    if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) text.remove_suffix(1);
    // from_chars would also take inf, nan and a minus sign of its own. Demanding a digit or a
    // point first refuses those, and with them a doubled sign such as --1.
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a float, such as 1e50, sets result.ec and is refused instead of
    // becoming infinity.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return false;
    if (negative) value = -value;
    return true;
}

uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Matches the whole name and its case, so True is not true. The pointer leads into the static
// table; nullptr means the name is not listed.
const SNamedValue* FindValue(std::span<const SNamedValue> values, std::string_view name) {
    for (const SNamedValue& value : values) if (value.name == name) return &value;
    return nullptr;
}

// The value of a key=value, or false when the key does not take it.
bool ParseStateValue(const SStateKey& key, std::string_view text, uint32_t& value) {
    // Names come first, whatever the kind. For the enumerated kinds and Bool they are the sole
    // spelling, as the switch below reads no numbers for them: zenable=true is taken, zenable=1 is
    // not.
    if (const SNamedValue* named = FindValue(key.values, text)) {
        value = named->value;
        return true;
    }
    switch (key.kind) {
        case K::Number:
        case K::Color:
        case K::ColorMask:
            // A text that reads as a number is decided here; one outside the range is refused and
            // not tried as a list of names.
            if (ParseUnsigned(text, value)) return value >= key.minimum && value <= key.maximum;
            if (key.kind != K::ColorMask || text.empty()) return false;
            // Cleared because the failed ParseUnsigned may have written leading digits into value,
            // and the loop only adds bits.
            value = 0;
            // The test is <= so that the empty piece after a final bar is looked at too. For red|
            // the second piece starts at 4, the length of the text, is empty, matches no name and
            // refuses the value. For red|green the pieces are 0 to 3 and 4 to 9, then start is 10
            // and the loop ends.
            for (size_t start = 0; start <= text.size();) {  // red|green|alpha
                const size_t bar = std::min(text.find('|', start), text.size());
                const SNamedValue* named = FindValue(key.values, text.substr(start, bar - start));
                if (!named) return false;
                value |= named->value;
                start = bar + 1;
            }
            return true;
        // The word holds the float's bits: mipmaplodbias=-0.5 is stored as 0xBF000000.
        case K::Float: {
            float number = 0.0F;
            if (!ParseFloat(text, number)) return false;
            value = FloatBits(number);
            return true;
        }
        default: return false;
    }
}

// The text is a view into the parser's m_code, so tokens stay valid from line to line only as long
// as m_code is not changed after StripComments.
struct SToken {
    std::string_view text;
    int line;
};

// Holds the state of a single parse. Parse resets the output file but not the name sets, the brace
// depth or the parameter index, so a second text needs a new object.
class CEffectFileParser {
public:
    // Both references must outlive the parser. The error is written only by Fail, so after a
    // successful parse it still holds what the caller put there.
    CEffectFileParser(SGfxEffectFile& file, SGfxEffectFileError& error) : m_file(file), m_error(error) {}

    bool Parse(std::string_view text);

private:
    bool Fail(int line, std::string message) {
        m_error = {line, std::move(message)};
        return false;
    }
    bool StripComments(std::string_view text);
    bool Directive(std::string_view line, int number);
    template <typename TState, typename TKey>
    bool States(std::span<const SStateKey> keys, const char* what, const std::vector<std::string_view>& words,
                size_t first, int line, std::vector<TKey>& out);
    bool Code(std::string_view line, int number);
    bool Uniform(const std::vector<SToken>& tokens);
    bool Declarator(EGfxEffectParameterType type, std::string_view typeName, std::span<const SToken> tokens);
    bool Initialiser(SGfxEffectParameter& parameter, std::string_view typeName, std::span<const SToken> tokens);
    bool Finish();

    SGfxEffectFile& m_file;
    SGfxEffectFileError& m_error;
    std::string m_code;  // the text with its comments blanked out, line ends kept
    // Braces inside a uniform declaration are not counted, because Code puts its tokens aside up
    // to the semicolon.
    int m_depth = 0;     // braces open
    bool m_inUniform = false;
    // Starts with the uniform keyword itself, so it is not empty while m_inUniform is set, and its
    // first token gives the line for errors.
    std::vector<SToken> m_uniform;  // the tokens of the uniform declaration being read
    std::unordered_set<std::string> m_techniqueNames;
    std::unordered_set<std::string> m_samplerNames;
    // From a uniform's name to its index in m_file.parameters. Declarator uses it to recognise a
    // repeated declaration, Finish to look up the uniform a sampler line names.
    std::unordered_map<std::string, size_t> m_parameterIndex;
};

bool CEffectFileParser::Parse(std::string_view text) {
    // Starts from an empty file. When the parse fails later, the file keeps what was read up to
    // the error, so its content counts only after a true answer.
    m_file = {};
    if (text.size() > kMaximumFileBytes) return Fail(0, "the file is larger than 1 MiB");
    if (!StripComments(text)) return false;
    int number = 1;
    // With <= the last line is read even when no '\n' ends it; an empty text is one empty line,
    // and Finish then reports the missing technique. Once end is the size of m_code, start passes
    // it and the loop stops.
    for (size_t start = 0; start <= m_code.size(); ++number) {
        const size_t end = std::min(m_code.find('\n', start), m_code.size());
        const std::string_view line = std::string_view(m_code).substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\r\f\v");
        // Directives are recognised even between the tokens of an unfinished uniform; the
        // declaration goes on with the next code line.
        if (first != std::string_view::npos && line[first] == '#') {
            if (!Directive(line.substr(first + 1), number)) return false;
        } else if (!Code(line, number)) {
            return false;
        }
        start = end + 1;
    }
    // Can be known only after the last line, since a declaration may span several. The error names
    // the line of the uniform keyword, not the end of the file.
    if (m_inUniform) return Fail(m_uniform.front().line, "the declaration of a uniform does not end with ;");
    return Finish();
}

bool CEffectFileParser::StripComments(std::string_view text) {
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return Fail(1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(nul), '\n')),
                    "the file holds a NUL byte");
    m_code.assign(text);
    int line = 1;
    for (size_t i = 0; i < m_code.size(); ++i) {
        if (m_code[i] == '\n') ++line;
        if (m_code[i] != '/' || i + 1 >= m_code.size()) continue;
        if (m_code[i + 1] == '/') {
            while (i < m_code.size() && m_code[i] != '\n') m_code[i++] = ' ';
            // Steps back so that the loop's ++i lands on the '\n' that ended the comment, which
            // must still be seen for line to count it.
            --i;
        } else if (m_code[i + 1] == '*') {
            const int opened = line;
            const size_t end = m_code.find("*/", i + 2);
            if (end == std::string::npos) return Fail(opened, "a comment does not end");
            for (size_t j = i; j < end + 2; ++j) {
                if (m_code[j] == '\n') ++line;
                else m_code[j] = ' ';
            }
            // Puts i on the closing slash; the loop then goes on behind the comment.
            i = end + 1;
        }
    }
    return true;
}

// Runs of blanks separate words and give no empty ones. The words are views into the line, so
// callers copy what they keep.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool CEffectFileParser::Directive(std::string_view line, int number) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) return true;
    // GLSL wants #version ahead of everything else, and GfxEffectPrelude already writes it at the
    // top of the assembled source.
    if (words[0] == "version") return Fail(number, "#version is given by the layer; remove it");
    // Other directives are left to the GLSL compiler, which gets the whole text. Conditions are
    // not evaluated here, so a uniform inside an #if block becomes a parameter whether or not the
    // block is compiled.
    if (words[0] != "pragma" || words.size() < 2 || words[1] != "ostrel") return true;
    // With no word after ostrel the kind is empty, matches none of the branches and ends in the
    // error at the bottom.
    const std::string_view kind = words.size() > 2 ? words[2] : std::string_view();
    if (kind == "technique") {
        // Exactly four words: a technique takes no keys. Its name is not checked with IsReserved
        // because it is not written into the GLSL source.
        if (words.size() != 4 || !IsIdentifier(words[3])) return Fail(number, "expected: #pragma ostrel technique NAME");
        if (!m_techniqueNames.emplace(words[3]).second)
            return Fail(number, "technique " + Quoted(words[3]) + " is defined twice");
        m_file.techniques.push_back({std::string(words[3]), {}, number});
        return true;
    }
    if (kind == "pass") {
        // A pass has no technique name of its own; it joins the technique most recently opened, so
        // the order of lines decides where it belongs.
        if (m_file.techniques.empty()) return Fail(number, "a pass before the first technique");
        if (words.size() < 5) return Fail(number, "expected: #pragma ostrel pass VERTEX FRAGMENT key=value...");
        // Both names are written into the generated main as calls, so they must be identifiers and
        // must not clash with the layer's own. Whether the functions exist shows only when the
        // GLSL is compiled.
        for (size_t i = 3; i < 5; ++i)
            if (!IsIdentifier(words[i]) || IsReserved(words[i]))
                return Fail(number, Quoted(words[i]) + " cannot name an entry point");
        SGfxEffectPass pass{std::string(words[3]), std::string(words[4]), {}, number};
        if (!States<EGfxEffectRenderState>(kRenderStates, "pass", words, 5, number, pass.states)) return false;
        m_file.techniques.back().passes.push_back(std::move(pass));
        return true;
    }
    // The uniform may be declared further down, so whether the name is a sampler is left to
    // Finish. A line without keys is accepted.
    if (kind == "sampler") {
        if (words.size() < 4 || !IsIdentifier(words[3])) return Fail(number, "expected: #pragma ostrel sampler NAME key=value...");
        if (!m_samplerNames.emplace(words[3]).second) return Fail(number, "sampler " + Quoted(words[3]) + " is given twice");
        SGfxEffectSampler sampler{std::string(words[3]), {}, number};
        if (!States<EGfxEffectSamplerState>(kSamplerStates, "sampler", words, 4, number, sampler.keys)) return false;
        m_file.samplers.push_back(std::move(sampler));
        return true;
    }
    return Fail(number, "unknown #pragma ostrel " + Quoted(kind) + " (technique, pass or sampler)");
}

template <typename TState, typename TKey>
bool CEffectFileParser::States(std::span<const SStateKey> keys, const char* what,
                               const std::vector<std::string_view>& words, size_t first, int line,
                               std::vector<TKey>& out) {
    for (size_t i = first; i < words.size(); ++i) {
        // Splits at the first =, so a second one becomes part of the value, which then matches
        // nothing.
        const size_t equals = words[i].find('=');
        if (equals == std::string_view::npos) return Fail(line, "expected key=value, found " + Quoted(words[i]));
        const std::string_view name = words[i].substr(0, equals);
        const std::string_view text = words[i].substr(equals + 1);
        size_t index = 0;
        while (index < keys.size() && keys[index].name != name) ++index;
        if (index == keys.size()) return Fail(line, std::string("unknown ") + what + " key " + Quoted(name));
        // The row number is the state. This cast is why the tables must follow the order of their
        // enums.
        const TState state = static_cast<TState>(index);
        // A repeated key is an error even with the same value, so the order of keys on a line
        // never decides the outcome.
        for (const TKey& earlier : out)
            if (earlier.state == state) return Fail(line, "key " + Quoted(name) + " is given twice");
        uint32_t value = 0;
        if (!ParseStateValue(keys[index], text, value))
            return Fail(line, "unknown value " + Quoted(text) + " of key " + Quoted(name));
        // Must be if constexpr: this template also runs with EGfxEffectSamplerState, which
        // NotApplied does not take, so the call may not be compiled for it.
        if constexpr (std::is_same_v<TState, EGfxEffectRenderState>) {
            if (const char* reason = NotApplied(state, value))
                return Fail(line, Quoted(words[i]) + " is not applied by the device: " + reason);
        }
        out.push_back({state, value, line});
    }
    return true;
}

// Reads the tokens of a code line, collecting file-scope uniform declarations.
bool CEffectFileParser::Code(std::string_view line, int number) {
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        size_t end = i + 1;
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        if (IsIdentifierStart(c)) {
            while (end < line.size() && IsIdentifierChar(line[end])) ++end;
        } else if ((c >= '0' && c <= '9') || (c == '.' && end < line.size() && line[end] >= '0' && line[end] <= '9')) {
            // In hexadecimal e is a digit, not an exponent. 1.5e-3 is one token, while 0x1e-3
            // gives the three tokens 0x1e, - and 3.
            const bool hex = c == '0' && end < line.size() && (line[end] == 'x' || line[end] == 'X');
            while (end < line.size() && (IsIdentifierChar(line[end]) || line[end] == '.' ||
                                         (!hex && (line[end] == '+' || line[end] == '-') && (line[end - 1] | 0x20) == 'e')))
                ++end;
        }
        const SToken token{line.substr(i, end - i), number};
        i = end;
        // The flag lasts from one line to the next, so a declaration may be spread over several. A
        // uniform block ends up here too, and Uniform refuses it because the block's name is no
        // known type.
        if (m_inUniform) {
            if (token.text != ";") {
                m_uniform.push_back(token);
                continue;
            }
            m_inUniform = false;
            if (!Uniform(m_uniform)) return false;
        } else if (token.text == "{") {
            ++m_depth;
        } else if (token.text == "}") {
            // Kept at 0 or above: after a stray } a negative depth would make the parser miss the
            // file-scope uniforms that follow.
            m_depth = std::max(m_depth - 1, 0);
        } else if (token.text == "uniform" && m_depth == 0) {
            m_inUniform = true;
            m_uniform = {token};
        }
    }
    return true;
}

// `uniform [precision] TYPE NAME [= INITIALISER] {, NAME [= INITIALISER]}` without its ;.
bool CEffectFileParser::Uniform(const std::vector<SToken>& tokens) {
    size_t at = 1;
    while (at < tokens.size() && (tokens[at].text == "lowp" || tokens[at].text == "mediump" || tokens[at].text == "highp")) ++at;
    if (at >= tokens.size()) return Fail(tokens[0].line, "a uniform without a type");
    const SParameterType* type = nullptr;
    for (const SParameterType& known : kParameterTypes) if (known.name == tokens[at].text) type = &known;
    if (!type) return Fail(tokens[at].line, "uniform of an unknown type " + Quoted(tokens[at].text));
    // What follows the type; empty for "uniform float;", which the loop then reports as a uniform
    // without a name.
    const std::span<const SToken> rest(tokens.data() + at + 1, tokens.size() - at - 1);
    for (size_t begin = 0;;) {  // the declarators, split at commas outside parentheses
        // For "a = vec2(1, 2), b" the comma at index 5 lies inside the parentheses and is passed;
        // the one at index 8 ends the first declarator, and b starts at 9.
        size_t end = begin;
        for (int parentheses = 0; end < rest.size() && !(parentheses == 0 && rest[end].text == ","); ++end)
            parentheses += rest[end].text == "(" ? 1 : rest[end].text == ")" ? -1 : 0;
        // Tested before the end of the list, so that a trailing comma is an error as well: after
        // "a," begin equals the size and the declarator is empty.
        if (end == begin) return Fail(tokens.back().line, "a uniform without a name");
        if (!Declarator(type->type, type->name, rest.subspan(begin, end - begin))) return false;
        if (end == rest.size()) return true;
        begin = end + 1;
    }
}

bool CEffectFileParser::Declarator(EGfxEffectParameterType type, std::string_view typeName, std::span<const SToken> tokens) {
    // Uniform passes no empty declarator, so the first token exists.
    const SToken& name = tokens[0];
    if (!IsIdentifier(name.text) || IsReserved(name.text)) return Fail(name.line, Quoted(name.text) + " cannot name a uniform");
    if (tokens.size() > 1 && tokens[1].text == "[") return Fail(name.line, "uniform arrays are not supported: " + Quoted(name.text));
    if (tokens.size() > 1 && tokens[1].text != "=")
        return Fail(tokens[1].line, "unexpected " + Quoted(tokens[1].text) + " after uniform " + Quoted(name.text));
    SGfxEffectParameter parameter{type, std::string(name.text), {}, name.line};
    // One zero word per component, the value of a uniform without an initialiser. Samplers have no
    // components and so no default words.
    parameter.defaults.assign(static_cast<size_t>(GfxEffectParameterComponents(type)), 0);
    if (tokens.size() > 1 && !Initialiser(parameter, typeName, tokens.subspan(2))) return false;
    // The index is taken before the push, when the size is the position the new parameter will
    // get. emplace changes nothing for a known name, so the first declaration and its defaults
    // stay.
    const auto [earlier, added] = m_parameterIndex.emplace(parameter.name, m_file.parameters.size());
    if (!added) {
        // The same uniform declared again (for one stage each) is the same parameter.
        if (m_file.parameters[earlier->second].type == type) return true;
        return Fail(name.line, "uniform " + Quoted(name.text) + " is declared again with another type");
    }
    m_file.parameters.push_back(std::move(parameter));
    return true;
}

// A literal, or a constructor of the parameter's type from one literal or one per component.
bool CEffectFileParser::Initialiser(SGfxEffectParameter& parameter, std::string_view typeName, std::span<const SToken> tokens) {
    const int line = tokens.empty() ? parameter.line : tokens[0].line;
    const std::string unsupported = "unsupported initialiser of uniform " + Quoted(parameter.name) +
                                    " (a literal or a constructor of literals)";
    std::vector<std::string> literals;  // each with its sign
    // Decided by the number of words, so float, int and bool take a bare literal, and vectors and
    // matrices must name their constructor: vec3 v = 1 is refused.
    const bool scalar = parameter.defaults.size() == 1;
    size_t at = 0;
    if (!scalar) {
        if (tokens.size() < 3 || tokens[0].text != typeName || tokens[1].text != "(" || tokens.back().text != ")")
            return Fail(line, unsupported);
        at = 2;
        // Drops the closing parenthesis, so the loop below sees only literals and commas.
        tokens = tokens.first(tokens.size() - 1);
    }
    while (at < tokens.size()) {
        std::string literal;
        // Code makes a sign a token of its own, so it is joined to its number again here. A sign
        // with nothing behind it is refused by the next line.
        if (tokens[at].text == "-" || tokens[at].text == "+") literal = tokens[at++].text;
        if (at >= tokens.size()) return Fail(line, unsupported);
        literal += tokens[at++].text;
        literals.push_back(std::move(literal));
        // After a scalar's literal nothing may follow. In a constructor a comma must follow, and a
        // literal after it: the ++ steps over the comma before at is compared with the size, so
        // vec2(1, ) fails, while vec2(1, 2) goes on with the 2.
        if (at < tokens.size() && (scalar || tokens[at++].text != "," || at == tokens.size())) return Fail(line, unsupported);
    }
    const size_t count = parameter.defaults.size();
    // Also refuses an empty initialiser or constructor, which leaves no literals at all.
    if (literals.size() != 1 && literals.size() != count) return Fail(line, unsupported);
    for (size_t i = 0; i < literals.size(); ++i) {
        const std::string& literal = literals[i];
        uint32_t word = 0;
        float number = 0.0F;
        if (parameter.type == EGfxEffectParameterType::Bool) {
            // The sign is part of the literal, so -true fails, and so do 0 and 1.
            if (literal != "true" && literal != "false") return Fail(line, unsupported);
            word = literal == "true" ? 1 : 0;
        } else if (parameter.type == EGfxEffectParameterType::Int) {
            const bool sign = literal[0] == '-' || literal[0] == '+';
            if (!ParseUnsigned(std::string_view(literal).substr(sign ? 1 : 0), word)) return Fail(line, unsupported);
            // Negates in unsigned arithmetic, which wraps as two's complement does: -3 becomes
            // 0xFFFFFFFD, the word an int32_t of -3 has.
            if (literal[0] == '-') word = 0U - word;
        } else if (ParseFloat(literal, number)) {
            word = FloatBits(number);
        } else {
            return Fail(line, unsupported);
        }
        parameter.defaults[i] = word;
    }
    if (literals.size() == 1 && count == 16) {  // mat4(x): x on the diagonal
        // The diagonal of a 4x4 matrix lies at words 0, 5, 10 and 15, the multiples of 5. Word 0
        // already holds x, so the loop starts at 1.
        for (size_t i = 1; i < 16; ++i) parameter.defaults[i] = i % 5 == 0 ? parameter.defaults[0] : 0;
    } else if (literals.size() == 1) {
        // One literal fills the vector as in GLSL: vec3(0.5) gives 0.5 three times. For a scalar
        // this writes its one word onto itself.
        for (uint32_t& word : parameter.defaults) word = parameter.defaults[0];
    }
    return true;
}

// Runs after the last line because techniques gain passes, and sampler lines their uniforms,
// anywhere in the file.
bool CEffectFileParser::Finish() {
    if (m_file.techniques.empty()) return Fail(0, "the file has no technique");
    for (const SGfxEffectTechnique& technique : m_file.techniques)
        if (technique.passes.empty()) return Fail(technique.line, "technique " + Quoted(technique.name) + " has no pass");
    for (const SGfxEffectSampler& sampler : m_file.samplers) {
        const auto found = m_parameterIndex.find(sampler.name);
        // Zero components is what marks a sampler type, so a sampler line naming a float uniform
        // gets the same error as one naming no uniform. Sampler uniforms without such a line are
        // fine.
        if (found == m_parameterIndex.end() || GfxEffectParameterComponents(m_file.parameters[found->second].type) != 0)
            return Fail(sampler.line, "sampler " + Quoted(sampler.name) + " names no sampler2D or sampler3D uniform");
    }
    return true;
}

}  // namespace

// The state indexes the table directly, so it must be one of the enumerators; the same holds for
// the three functions below.
EGfxEffectValueKind GfxEffectValueKindOf(EGfxEffectRenderState state) { return kRenderStates[N(state)].kind; }
EGfxEffectValueKind GfxEffectValueKindOf(EGfxEffectSamplerState state) { return kSamplerStates[N(state)].kind; }
// The names are string literals, so the view's data ends with a NUL and can serve as a C string.
const char* GfxEffectStateName(EGfxEffectRenderState state) { return kRenderStates[N(state)].name.data(); }
const char* GfxEffectStateName(EGfxEffectSamplerState state) { return kSamplerStates[N(state)].name.data(); }

// The number of 32-bit words a parameter's value takes. Declarator sizes the defaults by it, and
// Finish reads 0 as meaning a sampler, so a new type with a value must not answer 0.
int GfxEffectParameterComponents(EGfxEffectParameterType type) {
    switch (type) {
        case EGfxEffectParameterType::Float:
        case EGfxEffectParameterType::Int:
        case EGfxEffectParameterType::Bool: return 1;
        case EGfxEffectParameterType::Vector2: return 2;
        case EGfxEffectParameterType::Vector3: return 3;
        case EGfxEffectParameterType::Vector4: return 4;
        case EGfxEffectParameterType::Matrix: return 16;
        case EGfxEffectParameterType::Sampler2D:
        case EGfxEffectParameterType::Sampler3D: return 0;
    }
    // Reached only by a number that is no enumerator. The switch has no default, so compilers that
    // check for it can point out a type added without a case.
    return 0;
}

bool GfxParseEffectFile(std::string_view text, SGfxEffectFile& file, SGfxEffectFileError& error) {
    // A fresh parser for each call, since it keeps state from the text it has read.
    return CEffectFileParser(file, error).Parse(text);
}

std::string GfxEffectFileErrorText(const std::string& path, const SGfxEffectFileError& error) {
    if (error.line <= 0) return path + ": " + error.message;
    return path + "(" + std::to_string(error.line) + "): " + error.message;
}

// The declarations that come before the file's text in a stage. OstrelClip and OstrelOutput are
// only declared here, so a definition has to be linked in with the stage.
std::string GfxEffectPrelude(EGfxEffectStage stage) {
    std::string source = "#version 330 core\n";
    if (stage == EGfxEffectStage::Vertex) {
        source +=
            "layout(location = 0) in vec4 inPosition;\n"
            "layout(location = 1) in vec3 inNormal;\n"
            "layout(location = 2) in vec4 inDiffuse;\n"
            "layout(location = 3) in vec4 inSpecular;\n"
            "layout(location = 4) in vec4 inBlendWeights;\n";
        // Texture coordinate sets take locations 8 to 15, leaving 5 to 7 unused. 15 is the last of
        // the 16 locations that OpenGL guarantees.
        for (int set = 0; set < 8; ++set)
            source += "layout(location = " + std::to_string(8 + set) + ") in vec4 inTexCoord" + std::to_string(set) + ";\n";
        // OSTREL_VARYING is out here and in for the fragment stage, so one declaration in the file
        // serves both. OSTREL_VERTEX and OSTREL_FRAGMENT let the file limit code to one stage with
        // #ifdef.
        source += "#define OSTREL_VARYING out\nvec4 OstrelClip(vec4 position);\n#define OSTREL_VERTEX\n";
    } else {
        source += "#define OSTREL_VARYING in\nvoid OstrelOutput(vec4 color);\n#define OSTREL_FRAGMENT\n";
    }
    return source;
}

std::string GfxAssembleEffectPassSource(std::string_view text, const SGfxEffectPass& pass, EGfxEffectStage stage) {
    std::string source = GfxEffectPrelude(stage);
    // Restarts the compiler's line count behind the prelude, so its errors carry the line numbers
    // of the effect file, as the parser's do.
    source += "#line 1\n";
    source += text;
    // Without a line end, a last line that is a // comment or a directive would swallow the
    // generated main.
    if (!text.empty() && text.back() != '\n') source += '\n';
    // The entry takes no arguments, and its result must suit the vec4 parameter of OstrelClip, or
    // of OstrelOutput in the fragment stage. The names go in unchecked; Directive has tested them.
    if (stage == EGfxEffectStage::Vertex) source += "void main() { gl_Position = OstrelClip(" + pass.vertexEntry + "()); }\n";
    else source += "void main() { OstrelOutput(" + pass.fragmentEntry + "()); }\n";
    return source;
}
