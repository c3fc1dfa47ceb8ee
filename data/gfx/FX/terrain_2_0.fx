// The terrain effect ("TerrainShader"): the map's land, its beaches, its impassable peaks and its trees.
//
// Terrain vertices carry a position relative to their cell, a normal, the tile of the 4 x 4 edge sheet
// (texture coordinates 0) and the province's texel of the lookup textures (texture coordinates 1).
// AbsoluteWorldMatrix takes a vertex to map coordinates (x, height, y): the map-wide textures (the
// colour map, the winter and border lookups' neighbours) are read at x / 2048, y / 1024.
//   tex0 base.dds, tiled under every layer     tex4 colormap.dds (graphical) or the border texture
//   tex1 the layer's texture (graphical),      tex5 province_border.tga (border pass)
//        stripes.dds (general) or              tex6 country_border.tga (border pass)
//        diag_border.tga (border pass)         tex7 the border texture: per province, how its edge shows
//   tex2 the winter lookup (graphical) or the primary lookup (general)
//   tex3 terrainalpha.tga (graphical) or the secondary lookup (general)
// "TerrainShader_Graphical" draws the terrain as it looks, layer over base by the edge sheet's alpha;
// "TerrainShader_General" draws the map mode's colours, the secondary colour in stripes over the
// primary; "TerrainShader_Border" lays the province and country borders over either.
#pragma ostrel technique TerrainShader_Graphical
#pragma ostrel pass TerrainVertex GraphicalPixel
#pragma ostrel technique TerrainShader_General
#pragma ostrel pass TerrainVertex GeneralPixel
#pragma ostrel technique TerrainShader_Border
#pragma ostrel pass TerrainVertex BorderPixel
#pragma ostrel technique BeachShader_Graphical
#pragma ostrel pass BeachVertex BeachGraphicalPixel
#pragma ostrel technique BeachShader_General
#pragma ostrel pass BeachVertex BeachGeneralPixel
#pragma ostrel technique PTIShader
#pragma ostrel pass ImpassableVertex ImpassablePixel
#pragma ostrel technique TreeShader
#pragma ostrel pass TreeVertex TreePixel alphatestenable=true alpharef=0x40 alphafunc=greaterequal
#pragma ostrel sampler tex0 minfilter=linear magfilter=linear mipfilter=linear addressu=wrap addressv=wrap
#pragma ostrel sampler tex1 minfilter=linear magfilter=linear mipfilter=linear addressu=wrap addressv=wrap
#pragma ostrel sampler tex2 minfilter=point magfilter=point mipfilter=none addressu=clamp addressv=clamp
#pragma ostrel sampler tex3 minfilter=linear magfilter=linear mipfilter=none addressu=clamp addressv=clamp
#pragma ostrel sampler tex4 minfilter=linear magfilter=linear mipfilter=linear addressu=clamp addressv=clamp
#pragma ostrel sampler tex5 minfilter=linear magfilter=linear mipfilter=none addressu=clamp addressv=clamp
#pragma ostrel sampler tex6 minfilter=linear magfilter=linear mipfilter=none addressu=clamp addressv=clamp
#pragma ostrel sampler tex7 minfilter=point magfilter=point mipfilter=none addressu=clamp addressv=clamp

uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
uniform sampler2D tex4;
uniform sampler2D tex5;
uniform sampler2D tex6;
uniform sampler2D tex7;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 AbsoluteWorldMatrix;
uniform vec4 LightDirection = vec4(0.0, -1.0, 0.0, 0.0);
uniform float vAlpha = 1.0;

// The map's size in the texture coordinates of the map-wide textures.
const vec2 MapSize = vec2(2048.0, 1024.0);
// How many pixels one repetition of a tiled terrain texture covers.
const float TileSpan = 16.0;

OSTREL_VARYING vec2 tileUv;
OSTREL_VARYING vec2 lookupUv;
OSTREL_VARYING vec2 mapUv;
OSTREL_VARYING vec2 groundUv;
OSTREL_VARYING float light;

#ifdef OSTREL_VERTEX
float Light(vec3 normal) {
    vec3 toLight = length(LightDirection.xyz) > 0.0 ? -normalize(LightDirection.xyz) : vec3(0.0, 1.0, 0.0);
    return 0.45 + 0.55 * max(dot(normalize(mat3(WorldMatrix) * normal), toLight), 0.0);
}

void MapCoordinates(vec4 position) {
    vec3 absolute = (AbsoluteWorldMatrix * position).xyz;
    mapUv = absolute.xz / MapSize;
    groundUv = absolute.xz / TileSpan;
}

vec4 TerrainVertex() {
    tileUv = inTexCoord0.xy;
    lookupUv = inTexCoord1.xy;
    MapCoordinates(inPosition);
    light = Light(inNormal);
    return WorldViewProjectionMatrix * inPosition;
}

vec4 BeachVertex() {
    tileUv = vec2(0.0);
    lookupUv = inTexCoord0.xy;
    MapCoordinates(inPosition);
    light = Light(inNormal);
    return WorldViewProjectionMatrix * inPosition;
}

vec4 ImpassableVertex() {
    tileUv = vec2(0.0);
    lookupUv = vec2(0.0);
    mapUv = vec2(0.0);
    groundUv = vec2(0.0);
    // Higher peaks show lighter.
    light = clamp(0.55 + inPosition.y * 0.05, 0.55, 1.0);
    return ProjectionMatrix * ViewMatrix * WorldMatrix * inPosition;
}

vec4 TreeVertex() {
    tileUv = inTexCoord0.xy;
    lookupUv = vec2(0.0);
    mapUv = (AbsoluteWorldMatrix * inPosition).xz / MapSize;
    groundUv = vec2(0.0);
    light = 1.0;
    return ProjectionMatrix * ViewMatrix * WorldMatrix * inPosition;
}
#else
// The base and the layer's texture by the edge sheet's alpha, tinted by the colour map, whitened where
// the province has winter.
vec4 GraphicalPixel() {
    vec3 base = texture(tex0, groundUv).rgb;
    vec3 layer = texture(tex1, groundUv).rgb;
    float edge = texture(tex3, tileUv).a;
    vec3 color = mix(base, layer, edge) * texture(tex4, mapUv).rgb * 2.0;
    float winter = texture(tex2, lookupUv).r;
    color = mix(color, vec3(0.92, 0.94, 0.97), winter * 0.7);
    return vec4(color * light, 1.0);
}

// The primary colour, the secondary one in the stripes' pattern, over a trace of the ground's grain.
vec4 GeneralPixel() {
    vec3 primary = texture(tex2, lookupUv).rgb;
    vec3 secondary = texture(tex3, lookupUv).rgb;
    float stripe = texture(tex1, groundUv).a;
    vec3 grain = texture(tex0, groundUv).rgb;
    vec3 color = mix(primary, secondary, stripe) * (0.8 + 0.4 * grain.g);
    return vec4(color * light, 1.0);
}

// The border texture says per province which of its edges show (r: province, g: country); the edge
// sheets give their shapes within the pixel's tile.
vec4 BorderPixel() {
    vec4 border = texture(tex4, lookupUv);
    float province = texture(tex5, tileUv).a * border.r;
    float country = texture(tex6, tileUv).a * border.g;
    float diagonal = texture(tex1, tileUv).a * max(border.r, border.g);
    float alpha = max(max(province, country), diagonal);
    vec3 color = mix(vec3(0.15, 0.12, 0.1), vec3(0.55, 0.05, 0.05), country);
    return vec4(color * light, alpha);
}

// Sand fading out towards the water.
vec4 BeachGraphicalPixel() {
    vec3 sand = vec3(0.83, 0.76, 0.56) * texture(tex0, groundUv).rgb * 1.6;
    vec3 color = mix(sand, texture(tex4, mapUv).rgb * 2.0 * sand, 0.35);
    return vec4(color * light, 0.8);
}

vec4 BeachGeneralPixel() {
    vec3 color = texture(tex2, lookupUv).rgb * (0.8 + 0.4 * texture(tex0, groundUv).g);
    return vec4(color * light, 0.8);
}

vec4 ImpassablePixel() { return vec4(vec3(0.36, 0.33, 0.31) * light, 1.0); }

vec4 TreePixel() {
    vec4 texel = texture(tex0, tileUv);
    return vec4(texel.rgb, texel.a * vAlpha);
}
#endif
