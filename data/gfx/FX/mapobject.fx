// The map-object effect ("MapObject"): the decorative models placed on the map, lit by the map's
// light. WorldMatrix places the model in its cell, AbsoluteWorldMatrix on the map (x, height, y).
//   tex0 map_objects.tga, the models' shared texture
//   tex1 the border texture
#pragma ostrel technique MapObjectShader
#pragma ostrel pass MapObjectVertex MapObjectPixel
#pragma ostrel sampler tex0 minfilter=linear magfilter=linear mipfilter=linear addressu=wrap addressv=wrap
#pragma ostrel sampler tex1 minfilter=point magfilter=point mipfilter=none addressu=clamp addressv=clamp

uniform sampler2D tex0;
uniform sampler2D tex1;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform mat4 AbsoluteWorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform vec4 LightDirection = vec4(0.0, -1.0, 0.0, 0.0);
uniform vec4 LightColor = vec4(1.0);
uniform vec4 LightAmbient = vec4(0.3, 0.3, 0.3, 1.0);

OSTREL_VARYING vec2 uv;
OSTREL_VARYING vec3 normal;

#ifdef OSTREL_VERTEX
vec4 MapObjectVertex() {
    uv = inTexCoord0.xy;
    normal = mat3(WorldMatrix) * inNormal;
    return WorldViewProjectionMatrix * inPosition;
}
#else
vec4 MapObjectPixel() {
    vec3 toLight = length(LightDirection.xyz) > 0.0 ? -normalize(LightDirection.xyz) : vec3(0.0, 1.0, 0.0);
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 1.0, 0.0);
    vec4 texel = texture(tex0, uv);
    vec3 lit = LightAmbient.rgb + LightColor.rgb * max(dot(n, toLight), 0.0);
    return vec4(texel.rgb * min(lit, vec3(1.0)), texel.a);
}
#endif
