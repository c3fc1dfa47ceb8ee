// The water effect ("WaterShader"): one quad per visible map cell at height 0.3, its vertices a
// position, the tiling coordinates (0 to 4 across the cell) and the map coordinates (x / 2048,
// y / 1024).
//   tex0 noise-2d.dds, the ripples' noise      tex3 colormap_water.dds, the water's colour by place
//   tex1 water_blur_20_pixels_tilable.dds      tex4 water.dds, the surface's texture
//   tex2 the border texture
// Time runs from 0 down to -100 and wraps, vAlpha grows with the camera's height. LightDirection and
// CameraPosition come in the cell's own space. "WaterShader_2_0" draws moving ripples with a glint of
// the light; "WaterShader_1_1", the simple water of the rendering options, only the coloured surface.
#pragma ostrel technique WaterShader_2_0
#pragma ostrel pass WaterVertex WaterPixel
#pragma ostrel technique WaterShader_1_1
#pragma ostrel pass WaterVertex SimpleWaterPixel
#pragma ostrel sampler tex0 minfilter=linear magfilter=linear mipfilter=linear addressu=wrap addressv=wrap
#pragma ostrel sampler tex1 minfilter=linear magfilter=linear mipfilter=linear addressu=wrap addressv=wrap
#pragma ostrel sampler tex2 minfilter=point magfilter=point mipfilter=none addressu=clamp addressv=clamp
#pragma ostrel sampler tex3 minfilter=linear magfilter=linear mipfilter=none addressu=clamp addressv=clamp
#pragma ostrel sampler tex4 minfilter=linear magfilter=linear mipfilter=linear addressu=wrap addressv=wrap

uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
uniform sampler2D tex4;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float Time;
uniform float vAlpha = 0.6;
uniform vec4 CameraPosition = vec4(0.0, 1.0, 0.0, 1.0);
uniform vec4 LightPosition;
uniform vec4 LightDirection = vec4(0.0, 1.0, 0.0, 0.0);

OSTREL_VARYING vec2 tilingUv;
OSTREL_VARYING vec2 mapUv;
OSTREL_VARYING vec3 toCamera;

#ifdef OSTREL_VERTEX
vec4 WaterVertex() {
    tilingUv = inTexCoord0.xy;
    mapUv = inTexCoord1.xy;
    toCamera = CameraPosition.xyz - inPosition.xyz * 0.02;
    return WorldViewProjectionMatrix * inPosition;
}
#else
vec3 Normalised(vec3 v, vec3 otherwise) { return length(v) > 0.0 ? normalize(v) : otherwise; }

vec4 WaterPixel() {
    // Two layers of noise drift against each other; their difference tilts the surface.
    vec2 drift = vec2(Time * 0.013, Time * 0.007);
    vec2 ripple = texture(tex0, tilingUv * 0.5 + drift).rg - texture(tex1, tilingUv * 0.25 - drift).rg;
    vec3 normal = normalize(vec3(ripple.x * 0.35, 1.0, ripple.y * 0.35));
    vec3 toLight = Normalised(LightDirection.xyz, vec3(0.0, 1.0, 0.0));
    vec3 halfway = Normalised(toLight + Normalised(toCamera, vec3(0.0, 1.0, 0.0)), vec3(0.0, 1.0, 0.0));
    float glint = pow(max(dot(normal, halfway), 0.0), 48.0) * 0.6;
    vec3 surface = texture(tex4, tilingUv + ripple * 0.05).rgb;
    vec3 color = texture(tex3, mapUv).rgb * 2.0 * surface * (0.75 + 0.25 * max(dot(normal, toLight), 0.0));
    // Along the coast the border texture lightens the shallows.
    color += texture(tex2, mapUv).a * 0.1;
    return vec4(color + glint, vAlpha);
}

vec4 SimpleWaterPixel() {
    vec3 color = texture(tex3, mapUv).rgb * 2.0 * texture(tex4, tilingUv).rgb;
    return vec4(color, vAlpha);
}
#endif
