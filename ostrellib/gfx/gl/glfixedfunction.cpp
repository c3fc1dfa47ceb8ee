// The fixed-function family: the built-in GLSL source, its #defines from the key, the uniform table and
// the upload of what changed.
#include "gfx/gl/glfixedfunction.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/effectfile.h"
#include "gfx/fixedfunctionkey.h"
#include "gfx/gfxstate.h"
#include "gfx/gl/glprogram.h"

namespace {

// The vertex stage, after the effects' prelude and the key's #defines. Positions, normals and lighting are
// D3D9's: row-vector matrices uploaded untransposed (so GLSL's M * v is D3D's v x M), lights in view
// space, the first eight enabled lights.
constexpr const char* VertexSource = R"(
uniform mat4 OstrelWorldViewProjection;
uniform mat4 OstrelWorldView;
uniform mat3 OstrelNormalMatrix;
uniform mat4 OstrelWorld[4];
uniform mat3 OstrelBlendNormalMatrix[4];  // world matrix i x view, inverse transposed
uniform mat4 OstrelView;
uniform mat4 OstrelViewProjection;
uniform mat4 OstrelTextureMatrix[4];
uniform vec4 OstrelMaterialDiffuse;
uniform vec4 OstrelMaterialAmbient;
uniform vec4 OstrelMaterialSpecular;
uniform vec4 OstrelMaterialEmissive;
uniform float OstrelMaterialPower;
uniform vec4 OstrelAmbient;
uniform float OstrelLightCount;
uniform float OstrelLightType[8];
uniform vec4 OstrelLightDiffuse[8];
uniform vec4 OstrelLightSpecular[8];
uniform vec4 OstrelLightAmbient[8];
uniform vec3 OstrelLightPosition[8];
uniform vec3 OstrelLightDirection[8];
uniform vec4 OstrelLightAttenuation[8];  // constant, linear, quadratic, range
uniform vec3 OstrelLightSpot[8];         // cos(theta / 2), cos(phi / 2), falloff
uniform vec4 OstrelPoint;                // size, minimum, maximum, viewport height
uniform vec3 OstrelPointScale;           // A, B, C

out vec4 ostrelDiffuse;
out vec4 ostrelSpecular;
out vec4 ostrelCoord0;
out vec4 ostrelCoord1;
out vec4 ostrelCoord2;
out vec4 ostrelCoord3;

vec4 CoordinateSet(int set) {
    if (set == 0) return inTexCoord0;
    if (set == 1) return inTexCoord1;
    if (set == 2) return inTexCoord2;
    if (set == 3) return inTexCoord3;
    if (set == 4) return inTexCoord4;
    if (set == 5) return inTexCoord5;
    if (set == 6) return inTexCoord6;
    return inTexCoord7;
}

// A stage's coordinates: a set of the vertex or the camera-space position, through the stage's texture
// matrix when the flags count coordinates (a set of two is taken as (u, v, 1, 0), as D3D does).
vec4 StageCoordinates(int stage, int set, int cameraSpace, int count, vec3 viewPosition) {
    vec4 c = cameraSpace != 0 ? vec4(viewPosition, 1.0) : CoordinateSet(set);
    if (count == 0) return c;
    if (cameraSpace == 0) c = vec4(c.xy, 1.0, 0.0);
    return OstrelTextureMatrix[stage] * c;
}

void main() {
    vec4 position = inPosition;
#if OSTREL_BLEND > 0
    float weights[3] = float[3](inBlendWeights.x, inBlendWeights.y, inBlendWeights.z);
    float last = 1.0;
    vec4 world = vec4(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < OSTREL_BLEND; ++i) {
        world += weights[i] * (OstrelWorld[i] * position);
        normal += weights[i] * (OstrelBlendNormalMatrix[i] * inNormal);
        last -= weights[i];
    }
    world += last * (OstrelWorld[OSTREL_BLEND] * position);
    normal += last * (OstrelBlendNormalMatrix[OSTREL_BLEND] * inNormal);
    vec4 viewPosition = OstrelView * world;
    gl_Position = OstrelClip(OstrelViewProjection * world);
#else
    vec4 viewPosition = OstrelWorldView * position;
    vec3 normal = OstrelNormalMatrix * inNormal;
    gl_Position = OstrelClip(OstrelWorldViewProjection * position);
#endif

#if OSTREL_HAS_DIFFUSE
    vec4 diffuse = inDiffuse;
#else
    vec4 diffuse = vec4(1.0);
#endif
#if OSTREL_HAS_SPECULAR
    vec4 specular = inSpecular;
#else
    vec4 specular = vec4(0.0);
#endif

#if OSTREL_LIGHTING
    // Diffuse and specular colours come from the vertex when it has them, else from the material.
#if !OSTREL_HAS_DIFFUSE
    diffuse = OstrelMaterialDiffuse;
#endif
#if !OSTREL_HAS_SPECULAR
    specular = OstrelMaterialSpecular;
#endif
#if OSTREL_NORMALIZE
    if (dot(normal, normal) > 0.0) normal = normalize(normal);
#endif
#if OSTREL_LOCAL_VIEWER
    vec3 toEye = dot(viewPosition.xyz, viewPosition.xyz) > 0.0 ? normalize(-viewPosition.xyz) : vec3(0.0, 0.0, -1.0);
#else
    vec3 toEye = vec3(0.0, 0.0, -1.0);  // toward an eye infinitely far down the view axis
#endif
    vec3 ambientSum = OstrelAmbient.rgb;
    vec3 diffuseSum = vec3(0.0);
    vec3 specularSum = vec3(0.0);
    int lights = int(OstrelLightCount);
    for (int i = 0; i < lights; ++i) {
        vec3 toLight;
        float attenuation = 1.0;
        if (OstrelLightType[i] == 3.0) {
            toLight = -normalize(OstrelLightDirection[i]);
        } else {
            vec3 d = OstrelLightPosition[i] - viewPosition.xyz;
            float distance = length(d);
            if (distance > OstrelLightAttenuation[i].w) continue;
            toLight = distance > 0.0 ? d / distance : vec3(0.0);
            vec3 a = OstrelLightAttenuation[i].xyz;
            float denominator = a.x + a.y * distance + a.z * distance * distance;
            attenuation = denominator > 0.0 ? 1.0 / denominator : 1.0;
            if (OstrelLightType[i] == 2.0) {
                vec3 spot = OstrelLightSpot[i];
                float rho = dot(-normalize(OstrelLightDirection[i]), toLight);
                if (rho <= spot.y) attenuation = 0.0;
                else if (rho <= spot.x) attenuation *= pow((rho - spot.y) / (spot.x - spot.y), spot.z);
            }
        }
        ambientSum += attenuation * OstrelLightAmbient[i].rgb;
        float lambert = dot(normal, toLight);
        if (lambert > 0.0) {
            diffuseSum += OstrelLightDiffuse[i].rgb * (lambert * attenuation);
#if OSTREL_SPECULAR
            float highlight = max(dot(normal, normalize(toEye + toLight)), 0.0);
            float shine = OstrelMaterialPower > 0.0 ? pow(highlight, OstrelMaterialPower) : 1.0;
            specularSum += OstrelLightSpecular[i].rgb * (shine * attenuation);
#endif
        }
    }
    diffuse = vec4(OstrelMaterialEmissive.rgb + OstrelMaterialAmbient.rgb * ambientSum + diffuse.rgb * diffuseSum,
                   diffuse.a);
    specular = vec4(specular.rgb * specularSum, specular.a);
#endif
    ostrelDiffuse = clamp(diffuse, 0.0, 1.0);
    ostrelSpecular = clamp(specular, 0.0, 1.0);

    ostrelCoord0 = StageCoordinates(0, OSTREL_COORD0, OSTREL_CAMERA0, OSTREL_COUNT0, viewPosition.xyz);
    ostrelCoord1 = StageCoordinates(1, OSTREL_COORD1, OSTREL_CAMERA1, OSTREL_COUNT1, viewPosition.xyz);
    ostrelCoord2 = StageCoordinates(2, OSTREL_COORD2, OSTREL_CAMERA2, OSTREL_COUNT2, viewPosition.xyz);
    ostrelCoord3 = StageCoordinates(3, OSTREL_COORD3, OSTREL_CAMERA3, OSTREL_COUNT3, viewPosition.xyz);

#if OSTREL_POINTS
    float size = OstrelPoint.x;
#if OSTREL_POINT_SCALE
    float distance = length(viewPosition.xyz);
    float falloff = OstrelPointScale.x + OstrelPointScale.y * distance + OstrelPointScale.z * distance * distance;
    size = falloff > 0.0 ? OstrelPoint.w * size * sqrt(1.0 / falloff) : OstrelPoint.z;
#endif
    gl_PointSize = max(min(size, OstrelPoint.z), OstrelPoint.y);
#endif
}
)";

// The fragment stage: the texture stages' cascade, the specular sum, then the shared epilogue (alpha
// test). Argument codes are D3D's: the source in the low four bits, COMPLEMENT 0x10, ALPHAREPLICATE 0x20.
// OSTREL_SAMPLEn(c) samples stage n's texture (opaque black for none); its sampler comes with the defines.
constexpr const char* FragmentSource = R"(
in vec4 ostrelDiffuse;
in vec4 ostrelSpecular;
in vec4 ostrelCoord0;
in vec4 ostrelCoord1;
in vec4 ostrelCoord2;
in vec4 ostrelCoord3;
uniform vec4 OstrelTextureFactor;

// project: the counted coordinate to divide by (3 or 4), 0 for none.
vec4 Sample2d(sampler2D s, vec4 c, int project) {
    if (project == 4) return textureProj(s, c.xyw);
    if (project == 3) return textureProj(s, c.xyz);
    return texture(s, c.xy);
}
vec4 Sample3d(sampler3D s, vec4 c, int project) {
    if (project == 4) return texture(s, c.xyz / c.w);
    return texture(s, c.xyz);
}

vec4 Argument(int code, vec4 current, vec4 texel) {
    int source = code & 15;
    vec4 v = source == 0 ? ostrelDiffuse
           : source == 1 ? current
           : source == 2 ? texel
           : source == 3 ? OstrelTextureFactor
           : source == 4 ? ostrelSpecular
           : source == 5 ? vec4(0.0)
           : vec4(1.0);
    if ((code & 32) != 0) v = vec4(v.a);
    if ((code & 16) != 0) v = vec4(1.0) - v;
    return v;
}

vec4 Operation(int op, vec4 a, vec4 b, vec4 current, vec4 texel) {
    if (op == 1) return a;
    if (op == 2) return b;
    if (op == 4) return 2.0 * a * b;
    if (op == 5) return 4.0 * a * b;
    if (op == 6) return a + b;
    if (op == 7) return a + b - 0.5;
    if (op == 8) return 2.0 * (a + b - 0.5);
    if (op == 9) return a - b;
    if (op == 10) return a + b - a * b;
    if (op == 11) return mix(b, a, ostrelDiffuse.a);
    if (op == 12) return mix(b, a, texel.a);
    if (op == 13) return mix(b, a, OstrelTextureFactor.a);
    if (op == 15) return mix(b, a, current.a);
    if (op == 17) return vec4(a.rgb + a.a * b.rgb, a.a);
    if (op == 18) return vec4(a.rgb * b.rgb + a.a, a.a);
    if (op == 19) return vec4((1.0 - a.a) * b.rgb + a.rgb, a.a);
    if (op == 20) return vec4((1.0 - a.rgb) * b.rgb + a.a, a.a);
    if (op == 23) return vec4(clamp(4.0 * dot(a.rgb - 0.5, b.rgb - 0.5), 0.0, 1.0));
    return a * b;
}

// One stage: ALPHAOP DISABLE on a live stage passes the current alpha.
vec4 Stage(int colorOp, int colorArg1, int colorArg2, int alphaOp, int alphaArg1, int alphaArg2, vec4 current,
           vec4 texel) {
    vec3 color = Operation(colorOp, Argument(colorArg1, current, texel), Argument(colorArg2, current, texel),
                           current, texel).rgb;
    float alpha = alphaOp == 0 ? current.a
                               : Operation(alphaOp, Argument(alphaArg1, current, texel),
                                           Argument(alphaArg2, current, texel), current, texel).a;
    return clamp(vec4(color, alpha), 0.0, 1.0);
}

#if OSTREL_POINT_SPRITE
#define OSTREL_STAGE_COORD(c) vec4(gl_PointCoord, 0.0, 1.0)
#else
#define OSTREL_STAGE_COORD(c) c
#endif

void main() {
    vec4 current = ostrelDiffuse;
#if OSTREL_STAGES > 0
    current = Stage(OSTREL_COLOROP0, OSTREL_COLORARG10, OSTREL_COLORARG20, OSTREL_ALPHAOP0, OSTREL_ALPHAARG10,
                    OSTREL_ALPHAARG20, current, OSTREL_SAMPLE0(OSTREL_STAGE_COORD(ostrelCoord0)));
#endif
#if OSTREL_STAGES > 1
    current = Stage(OSTREL_COLOROP1, OSTREL_COLORARG11, OSTREL_COLORARG21, OSTREL_ALPHAOP1, OSTREL_ALPHAARG11,
                    OSTREL_ALPHAARG21, current, OSTREL_SAMPLE1(OSTREL_STAGE_COORD(ostrelCoord1)));
#endif
#if OSTREL_STAGES > 2
    current = Stage(OSTREL_COLOROP2, OSTREL_COLORARG12, OSTREL_COLORARG22, OSTREL_ALPHAOP2, OSTREL_ALPHAARG12,
                    OSTREL_ALPHAARG22, current, OSTREL_SAMPLE2(OSTREL_STAGE_COORD(ostrelCoord2)));
#endif
#if OSTREL_STAGES > 3
    current = Stage(OSTREL_COLOROP3, OSTREL_COLORARG13, OSTREL_COLORARG23, OSTREL_ALPHAOP3, OSTREL_ALPHAARG13,
                    OSTREL_ALPHAARG23, current, OSTREL_SAMPLE3(OSTREL_STAGE_COORD(ostrelCoord3)));
#endif
#if OSTREL_SPECULAR
    current.rgb = clamp(current.rgb + ostrelSpecular.rgb, 0.0, 1.0);
#endif
    OstrelOutput(current);
}
)";

// ---- Uniforms ---------------------------------------------------------------------------------------

// Every uniform of the family is floats: its name, floats per element (16 a 4 x 4 matrix, 9 a 3 x 3 one)
// and elements. The values of all of them lie one after the other in one array.
struct SSlot {
    // Must match the GLSL declaration letter for letter: the location is looked up by this name,
    // and a name the program lacks gets location -1 and is then skipped at upload.
    const char* name;
    // Also picks the glUniform call in Upload, so two uniforms with the same number of floats per
    // element are sent the same way. Vectors of three are packed without padding, as glUniform3fv
    // reads them: eight of them take 24 floats, not 32.
    int floats;
    // The array length declared in the GLSL source, 1 for a plain uniform. The two have to change
    // together.
    int count;
};

// Indices into Slots and into a program's locations. The enumerators must stand in the same order
// as the rows of Slots, since nothing but position ties them together; a new uniform goes into
// both at the same place, before SlotCount.
enum ESlot {
    WorldViewProjection,
    WorldView,
    NormalMatrix,
    World,
    BlendNormalMatrix,
    View,
    ViewProjection,
    TextureMatrix,
    TextureFactor,
    MaterialDiffuse,
    MaterialAmbient,
    MaterialSpecular,
    MaterialEmissive,
    MaterialPower,
    Ambient,
    LightCount,
    LightType,
    LightDiffuse,
    LightSpecular,
    LightAmbient,
    LightPosition,
    LightDirection,
    LightAttenuation,
    LightSpot,
    Point,
    PointScale,
    SlotCount
};

// The array has SlotCount entries whatever the number of rows written, so a forgotten row compiles
// and leaves a null name and zero sizes at the end, with the rows after the gap shifted against
// the enum.
constexpr SSlot Slots[SlotCount] = {
    {"OstrelWorldViewProjection", 16, 1},
    {"OstrelWorldView", 16, 1},
    {"OstrelNormalMatrix", 9, 1},
    {"OstrelWorld", 16, 4},
    {"OstrelBlendNormalMatrix", 9, 4},
    {"OstrelView", 16, 1},
    {"OstrelViewProjection", 16, 1},
    {"OstrelTextureMatrix", 16, 4},
    {"OstrelTextureFactor", 4, 1},
    {"OstrelMaterialDiffuse", 4, 1},
    {"OstrelMaterialAmbient", 4, 1},
    {"OstrelMaterialSpecular", 4, 1},
    {"OstrelMaterialEmissive", 4, 1},
    {"OstrelMaterialPower", 1, 1},
    {"OstrelAmbient", 4, 1},
    {"OstrelLightCount", 1, 1},
    {"OstrelLightType", 1, 8},
    {"OstrelLightDiffuse", 4, 8},
    {"OstrelLightSpecular", 4, 8},
    {"OstrelLightAmbient", 4, 8},
    {"OstrelLightPosition", 3, 8},
    {"OstrelLightDirection", 3, 8},
    {"OstrelLightAttenuation", 4, 8},
    {"OstrelLightSpot", 3, 8},
    {"OstrelPoint", 4, 1},
    {"OstrelPointScale", 3, 1},
};

// Where a slot's values begin in the shared array, counted in floats: the sum of the sizes of the
// slots before it. World follows two 4 x 4 matrices and a 3 x 3 one, so it starts at 16 + 16 + 9 =
// 41. Element i of a slot lies a further i * floats on.
constexpr int SlotOffset(int slot) {
    int offset = 0;
    for (int i = 0; i < slot; ++i) offset += Slots[i].floats * Slots[i].count;
    return offset;
}
// With slot SlotCount the sum runs over the whole table: 478 floats. Both arrays a program keeps
// have this length.
constexpr int ValueFloats = SlotOffset(SlotCount);

// Copies the rows in memory order. GL takes the same 16 floats as columns, and that is what makes
// M * v in the shader equal to the row-vector product v x M.
void PutMatrix(float* out, const SGfxMatrix& m) { std::memcpy(out, &m.m[0][0], 16 * sizeof(float)); }
void PutColor(float* out, const SGfxColorValue& c) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}
// Unpacks a packed colour with alpha in the top byte into the r, g, b, a order of a vec4, scaled
// to 0..1. 0x80FF0000 becomes (1, 0, 0, 0.502), the alpha being 128 / 255.
void PutArgb(float* out, uint32_t argb) {
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}
void PutVector(float* out, const SGfxVector3& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// The matrix that takes normals along with the row-vector transform m: its inverse transposed, upper 3 x 3
// (uploaded as is, GLSL reads its transpose, which is what a column vector needs); m itself when singular.
void PutNormalMatrix(float* out, const SGfxMatrix& m) {
    // The inverse transpose keeps normals perpendicular under uneven scaling. If m stretches x by
    // 2, a surface's x slope is halved, and the normal's x has to be multiplied by 0.5 instead of
    // 2. For a pure rotation the result is the rotation itself.
    SGfxMatrix inverse = m, normal;
    float determinant = 0.0f;
    if (GfxMatrixInverse(&inverse, &determinant, &m) == nullptr) inverse = m;
    GfxMatrixTranspose(&normal, &inverse);
    // Drops the fourth row and column, so the translation never reaches a normal, and packs the
    // rest tightly: row 1, column 2 lands at index 5.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) out[row * 3 + column] = normal.m[row][column];
}

// Reads a render state whose 32 bits hold a float. A NaN or an infinity becomes 0, so the shader's
// min, max and falloff arithmetic on point sizes starts from finite numbers.
float StateFloat(const SGfxDeviceState& state, EGfxRenderState which) {
    const float value = GfxBitsFloat(state.GetRenderState(which));
    return std::isfinite(value) ? value : 0.0f;
}

// The lights in view space.
void PutLights(float* values, const SGfxDeviceState& state) {
    // The shader does its lighting in view space, with the eye at the origin, so positions and
    // directions are taken there once here instead of per vertex.
    const SGfxMatrix& view = state.GetTransform(EGfxTransform::View);
    // Counts the lights written so far and serves as the element index, so the active lights are
    // packed from element 0 whatever their own indices. The arrays have room for eight, so
    // GetActiveLights must give no more than that: element 8 of LightType would already be the
    // first float of LightDiffuse.
    int count = 0;
    for (uint32_t index : state.GetActiveLights()) {
        const SGfxLight& light = state.lights.at(index).light;
        // Sent as a float because the whole family is floats; small integers are exact, so the
        // shader can compare with 2.0 (spot) and 3.0 (directional) directly. Other values are lit
        // as point lights.
        values[SlotOffset(LightType) + count] = static_cast<float>(light.type);
        PutColor(values + SlotOffset(LightDiffuse) + 4 * count, light.diffuse);
        PutColor(values + SlotOffset(LightSpecular) + 4 * count, light.specular);
        PutColor(values + SlotOffset(LightAmbient) + 4 * count, light.ambient);
        SGfxVector3 position, direction;
        // A position takes the view matrix's translation, a direction must not, hence the two
        // different transforms. The direction may keep any length but zero here, as the shader
        // normalizes it before use.
        GfxVec3TransformCoord(&position, &light.position, &view);
        GfxVec3TransformNormal(&direction, &light.direction, &view);
        PutVector(values + SlotOffset(LightPosition) + 3 * count, position);
        PutVector(values + SlotOffset(LightDirection) + 3 * count, direction);
        float* attenuation = values + SlotOffset(LightAttenuation) + 4 * count;
        attenuation[0] = light.attenuation0, attenuation[1] = light.attenuation1, attenuation[2] = light.attenuation2;
        // Goes in the fourth component, where the shader compares it with the distance and skips
        // the light for vertices farther away. Directional lights never read it.
        attenuation[3] = light.range;
        float* spot = values + SlotOffset(LightSpot) + 3 * count;
        // Stores cosines of the half angles so that the shader can compare them with a dot
        // product. Cosines fall as angles grow: theta 60 degrees and phi 90 give 0.866 and 0.707.
        // A vertex at 0.8 lies between the cones and gets (0.8 - 0.707) / (0.866 - 0.707), about
        // 0.58, raised to the falloff; at or below 0.707 it gets nothing.
        spot[0] = std::cos(light.theta * 0.5f), spot[1] = std::cos(light.phi * 0.5f), spot[2] = light.falloff;
        ++count;
    }
    // The shader casts this back to int and loops that far, so elements past the count are never
    // read. With no active lights only the ambient and emissive terms remain.
    values[SlotOffset(LightCount)] = static_cast<float>(count);
}

// Fills the values the key's variant can use and leaves the others alone. The caller has to pass
// ValueFloats floats already cleared to zero, so that a skipped group compares equal from one
// upload to the next.
void GatherValues(const SGfxDeviceState& state, const SGfxFixedFunctionKey& key, float* values) {
    const SGfxMatrix& world = state.GetTransform(EGfxTransform::World);
    const SGfxMatrix& view = state.GetTransform(EGfxTransform::View);
    const SGfxMatrix& projection = state.GetTransform(EGfxTransform::Projection);
    SGfxMatrix worldView, all, viewProjection;
    // With row vectors the transform applied first stands on the left: world, then view, then
    // projection. Swapping the operands would apply them in the wrong order.
    GfxMatrixMultiply(&worldView, &world, &view);
    GfxMatrixMultiply(&all, &worldView, &projection);
    // Needed apart from the full product because blended vertices are summed in world space first
    // and only then taken through view and projection.
    GfxMatrixMultiply(&viewProjection, &view, &projection);
    PutMatrix(values + SlotOffset(WorldViewProjection), all);
    PutMatrix(values + SlotOffset(WorldView), worldView);
    PutMatrix(values + SlotOffset(View), view);
    PutMatrix(values + SlotOffset(ViewProjection), viewProjection);
    for (uint32_t i = 0; i < 4; ++i) {
        // Gathered whether or not the key blends. A program without blending never uses these
        // matrices, so they have no location there and the upload passes them over.
        PutMatrix(values + SlotOffset(World) + 16 * i, state.GetTransform(GfxWorldMatrix(i)));
        PutMatrix(values + SlotOffset(TextureMatrix) + 16 * i, state.GetTransform(GfxTextureMatrix(i)));
    }
    // Normals go to view space by the inverse transpose of world x view; blended, by that of each world
    // matrix x view, weighted as the positions are.
    PutNormalMatrix(values + SlotOffset(NormalMatrix), worldView);
    // n weights use n + 1 matrices, the last one weighted by what remains of 1. With blendWeights
    // 2 this runs for i = 0, 1 and 2; with 0 it does not run at all, as the plain normal matrix
    // serves then. The i < 4 bound keeps it within the four elements of the slot.
    for (uint32_t i = 0; i <= key.blendWeights && key.blendWeights > 0 && i < 4; ++i) {
        SGfxMatrix blendView;
        GfxMatrixMultiply(&blendView, &state.GetTransform(GfxWorldMatrix(i)), &view);
        PutNormalMatrix(values + SlotOffset(BlendNormalMatrix) + 9 * i, blendView);
    }
    // Outside the lighting test, since the texture stages can take the factor as an argument or a
    // blend weight on unlit vertices too.
    PutArgb(values + SlotOffset(TextureFactor), state.GetRenderState(EGfxRenderState::TextureFactor));
    // An unlit variant takes its colours from the vertex, or white and black without them, so
    // neither material nor lights matter to it and changes to them cause no upload.
    if (key.lighting) {
        PutColor(values + SlotOffset(MaterialDiffuse), state.material.diffuse);
        PutColor(values + SlotOffset(MaterialAmbient), state.material.ambient);
        PutColor(values + SlotOffset(MaterialSpecular), state.material.specular);
        PutColor(values + SlotOffset(MaterialEmissive), state.material.emissive);
        values[SlotOffset(MaterialPower)] = state.material.power;
        PutArgb(values + SlotOffset(Ambient), state.GetRenderState(EGfxRenderState::Ambient));
        PutLights(values, state);
    }
    if (key.points) {
        float* point = values + SlotOffset(Point);
        point[0] = StateFloat(state, EGfxRenderState::PointSize);
        point[1] = StateFloat(state, EGfxRenderState::PointSizeMin);
        point[2] = StateFloat(state, EGfxRenderState::PointSizeMax);
        // Scaled points are sized relative to the viewport height. With size 1, height 600,
        // factors A = 0, B = 0, C = 1 and a vertex 10 units away, the falloff is 100 and the
        // shader gets 600 * 1 * sqrt(1 / 100) = 60 pixels, before the limits in point[1] and
        // point[2] are applied.
        point[3] = static_cast<float>(state.viewport.height);
        float* scale = values + SlotOffset(PointScale);
        scale[0] = StateFloat(state, EGfxRenderState::PointScaleA);
        scale[1] = StateFloat(state, EGfxRenderState::PointScaleB);
        scale[2] = StateFloat(state, EGfxRenderState::PointScaleC);
    }
}

// Sends a whole slot, all elements of an array in one call. glUniform acts on the program in use,
// so the one the location came from must be current.
void Upload(int location, int slot, const float* data) {
    const SSlot& s = Slots[slot];
    switch (s.floats) {
        // GL_FALSE because the transposition is wanted: rows are stored, and GL reads them as
        // columns. The 3 x 3 case below relies on the same thing.
        case 16: glUniformMatrix4fv(location, s.count, GL_FALSE, data); break;
        case 9: glUniformMatrix3fv(location, s.count, GL_FALSE, data); break;
        case 4: glUniform4fv(location, s.count, data); break;
        case 3: glUniform3fv(location, s.count, data); break;
        default: glUniform1fv(location, s.count, data); break;
    }
}

// Appends one line such as "#define OSTREL_STAGES 2". Flags arrive as bool and become 0 or 1, so
// the shaders must test them with #if; #ifdef would be true for a 0 as well.
void Define(std::string& out, const char* name, int value) {
    out += "#define ";
    out += name;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}

// The stage number is simply appended to the name. OSTREL_COLORARG1 for stage 0 becomes
// OSTREL_COLORARG10, which reads as argument 1 of stage 0, not argument 10.
void DefineStage(std::string& out, const char* name, uint32_t stage, int value) {
    Define(out, (std::string(name) + std::to_string(stage)).c_str(), value);
}

}  // namespace

// What a fixed-function program holds: its uniforms' locations and the values last uploaded.
struct SGlFixedFunctionUniforms {
    // The key the program was built from, kept so that the values gathered later are for the same
    // variant as the compiled source.
    SGfxFixedFunctionKey key;
    // By ESlot; -1 for a uniform that the linked program does not use.
    int locations[SlotCount] = {};
    // Mirrors the uniforms held by the GL program object. They survive other programs being used
    // in between, so the copy stays true as long as nothing else sets them.
    std::vector<float> uploaded;  // empty until the first upload
    // The current state's values, rebuilt at each upload. Kept as a member so that its memory is
    // reused instead of allocated again.
    std::vector<float> scratch;
};

// Turns the key into the text that both stages are compiled with. Since the same string goes to
// the two of them, their #if branches agree on things like the specular sum. A new key field that
// changes the source has to be written out here.
std::string GlFixedFunctionDefines(const SGfxFixedFunctionKey& key) {
    std::string out;
    Define(out, "OSTREL_HAS_NORMAL", (key.attributes & GfxKeyNormal) != 0);
    Define(out, "OSTREL_HAS_DIFFUSE", (key.attributes & GfxKeyDiffuse) != 0);
    Define(out, "OSTREL_HAS_SPECULAR", (key.attributes & GfxKeySpecular) != 0);
    Define(out, "OSTREL_LIGHTING", key.lighting);
    Define(out, "OSTREL_SPECULAR", key.specular);
    Define(out, "OSTREL_LOCAL_VIEWER", key.localViewer);
    Define(out, "OSTREL_NORMALIZE", key.normalizeNormals);
    Define(out, "OSTREL_BLEND", key.blendWeights);
    Define(out, "OSTREL_POINTS", key.points);
    Define(out, "OSTREL_POINT_SPRITE", key.pointSprite);
    Define(out, "OSTREL_POINT_SCALE", key.pointScale);
    Define(out, "OSTREL_STAGES", key.stageCount);
    // Runs over the stages past stageCount too: the vertex stage computes four sets of coordinates
    // unconditionally, and its OSTREL_COORDn, OSTREL_CAMERAn and OSTREL_COUNTn must exist for each
    // of them.
    for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
        const SGfxStageKey& s = key.stages[stage];
        DefineStage(out, "OSTREL_COLOROP", stage, s.colorOp);
        DefineStage(out, "OSTREL_COLORARG1", stage, s.colorArg1);
        DefineStage(out, "OSTREL_COLORARG2", stage, s.colorArg2);
        DefineStage(out, "OSTREL_ALPHAOP", stage, s.alphaOp);
        DefineStage(out, "OSTREL_ALPHAARG1", stage, s.alphaArg1);
        DefineStage(out, "OSTREL_ALPHAARG2", stage, s.alphaArg2);
        DefineStage(out, "OSTREL_COORD", stage, s.coordIndex);
        DefineStage(out, "OSTREL_CAMERA", stage, s.cameraSpace);
        DefineStage(out, "OSTREL_COUNT", stage, s.transformCount);
        // Names the coordinate to divide by. A projected transform of 3 coordinates divides (u, v)
        // by the third, one of 4 by the fourth; 0 samples without dividing.
        DefineStage(out, "OSTREL_PROJECT", stage, s.projected ? s.transformCount : 0);
    }
    return out;
}

namespace {

// The samplers of the stages with a texture, and OSTREL_SAMPLEn for every stage.
std::string StageSamplers(const SGfxFixedFunctionKey& key) {
    std::string out;
    for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
        const std::string n = std::to_string(stage);
        const EGfxStageTexture texture = key.stages[stage].texture;
        if (texture == EGfxStageTexture::None) {
            // No sampler is declared, so the stage needs no texture unit, yet the macro still
            // exists and the cascade in the fragment source compiles unchanged.
            out += "#define OSTREL_SAMPLE" + n + "(c) vec4(0.0, 0.0, 0.0, 1.0)\n";
            continue;
        }
        const bool volume = texture == EGfxStageTexture::Volume;
        out += std::string("uniform ") + (volume ? "sampler3D" : "sampler2D") + " OstrelStage" + n + ";\n";
        // Stage 1 with a 2D texture gives "#define OSTREL_SAMPLE1(c) Sample2d(OstrelStage1, c,
        // OSTREL_PROJECT1)". Macros expand where they are used, so this may name Sample2d although
        // the function is only declared further down, in FragmentSource.
        out += "#define OSTREL_SAMPLE" + n + "(c) " + (volume ? "Sample3d" : "Sample2d") + "(OstrelStage" + n +
               ", c, OSTREL_PROJECT" + n + ")\n";
    }
    return out;
}

}  // namespace

// Compiles and links the variant for a key, then prepares what later uploads need. Returns false
// with the messages in errors when a step fails. A zero program.name is the sign of failure, so
// program should come in with name 0. The epilogue shaders are only linked in and stay the
// caller's.
bool GlBuildFixedFunctionProgram(const SGfxFixedFunctionKey& key, uint32_t epilogueVertex, uint32_t epilogueFragment,
                                 SGlProgram& program, std::string& errors) {
    const std::string defines = GlFixedFunctionDefines(key);
    // The #defines have to stand before the source, whose #if lines test them.
    GLuint vertex = GlCompileShader(GL_VERTEX_SHADER, GfxEffectPrelude(EGfxEffectStage::Vertex) + defines + VertexSource,
                                    errors);
    GLuint fragment = GlCompileShader(
        GL_FRAGMENT_SHADER, GfxEffectPrelude(EGfxEffectStage::Fragment) + defines + StageSamplers(key) + FragmentSource,
        errors);
    if (vertex != 0 && fragment != 0) GlLinkProgram(vertex, fragment, epilogueVertex, epilogueFragment, program, errors);
    // Done on success and failure alike. GL ignores a delete of shader 0, so a failed compile
    // needs no test here, and a shader still attached to a program lives until it is detached or
    // the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program.name == 0) return false;
    // Needed before the glUniform1i calls below, which set the program in use. It is still in use
    // on return; the previous one is not put back.
    glUseProgram(program.name);
    program.samplerUnits = 0;
    for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
        if (key.stages[stage].texture == EGfxStageTexture::None) continue;
        // Stage n always samples texture unit n, so this is set once and not per draw. When the
        // stages never read the texture the linker may drop the sampler; the location is then -1,
        // which glUniform1i ignores.
        glUniform1i(glGetUniformLocation(program.name, ("OstrelStage" + std::to_string(stage)).c_str()),
                    static_cast<GLint>(stage));
        // One bit per unit that has a texture in the key: textures on stages 0 and 2 give binary
        // 101, that is 5.
        program.samplerUnits |= 1u << stage;
    }
    auto uniforms = std::make_shared<SGlFixedFunctionUniforms>();
    uniforms->key = key;
    // Looked up once, as locations are fixed by linking. The plain name of an array gives the
    // location of its element 0, which is what Upload needs to send the array whole.
    for (int slot = 0; slot < SlotCount; ++slot)
        uniforms->locations[slot] = glGetUniformLocation(program.name, Slots[slot].name);
    program.fixedFunction = std::move(uniforms);
    return true;
}

// Brings the program's uniforms up to date with the device state, sending only the slots that
// differ. The program must be in use and must come from a successful GlBuildFixedFunctionProgram,
// which is what sets fixedFunction.
void GlUploadFixedFunctionValues(SGlProgram& program, const SGfxDeviceState& state) {
    SGlFixedFunctionUniforms& uniforms = *program.fixedFunction;
    // Clears what the last call left. Without it, a light switched off since then would leave its
    // old values behind the count.
    uniforms.scratch.assign(ValueFloats, 0.0f);
    GatherValues(state, uniforms.key, uniforms.scratch.data());
    // Has to be read before the assign below, which makes the array non-empty. The first time,
    // every slot with a location is sent without comparing, so the copy and the program start out
    // equal.
    const bool first = uniforms.uploaded.empty();
    if (first) uniforms.uploaded.assign(ValueFloats, 0.0f);
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (uniforms.locations[slot] < 0) continue;
        const int offset = SlotOffset(slot);
        const size_t bytes = sizeof(float) * Slots[slot].floats * Slots[slot].count;
        // Compares bits, not numbers: a NaN that stays the same counts as unchanged, while 0
        // turning into -0 costs one needless upload. A slot is compared and sent whole, so one
        // changed light diffuse resends all eight.
        if (!first && std::memcmp(&uniforms.uploaded[offset], &uniforms.scratch[offset], bytes) == 0) continue;
        Upload(uniforms.locations[slot], slot, &uniforms.scratch[offset]);
        // Only the slot just sent is copied, so the record keeps matching what the program holds.
        std::memcpy(&uniforms.uploaded[offset], &uniforms.scratch[offset], bytes);
    }
}
