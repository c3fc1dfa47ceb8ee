// The button-state effect: one image shows a 2D object's states through four techniques.
// Frame k of a multi-frame image is shown by adding vXOffset (one frame's width in texture
// coordinates times k) to u; Color (white with the object's alpha, or the object's colour)
// multiplies the texel. "up" draws the image as it is, "over" brighter, "down" darker and
// "disable" in grey.
#pragma ostrel technique up
#pragma ostrel pass SpriteVertex UpPixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha
#pragma ostrel technique over
#pragma ostrel pass SpriteVertex OverPixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha
#pragma ostrel technique down
#pragma ostrel pass SpriteVertex DownPixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha
#pragma ostrel technique disable
#pragma ostrel pass SpriteVertex DisablePixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha
#pragma ostrel sampler tex0 minfilter=linear magfilter=linear mipfilter=none addressu=clamp addressv=clamp

uniform sampler2D tex0;
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 Color = vec4(1.0);
uniform float vXOffset;

OSTREL_VARYING vec2 uv;

#ifdef OSTREL_VERTEX
vec4 SpriteVertex() {
    uv = inTexCoord0.xy + vec2(vXOffset, 0.0);
    return WorldViewProjectionMatrix * inPosition;
}
#else
vec4 Texel() { return texture(tex0, uv) * Color; }

vec4 UpPixel() { return Texel(); }

vec4 OverPixel() {
    vec4 texel = Texel();
    return vec4(min(texel.rgb * 1.25, vec3(1.0)), texel.a);
}

vec4 DownPixel() {
    vec4 texel = Texel();
    return vec4(texel.rgb * 0.75, texel.a);
}

vec4 DisablePixel() {
    vec4 texel = Texel();
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    return vec4(vec3(grey * 0.8), texel.a);
}
#endif
