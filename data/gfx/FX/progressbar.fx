// The progress bar effect: u runs along the bar from 0 to 1; the part below CurrentState (the value
// from 0 to 1) shows vFirstColor, the rest vSecondColor.
#pragma ostrel technique tec0
#pragma ostrel pass BarVertex BarPixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha

uniform mat4 WorldViewProjectionMatrix;
uniform float CurrentState;
uniform vec4 vFirstColor = vec4(1.0);
uniform vec4 vSecondColor = vec4(1.0);

OSTREL_VARYING vec2 uv;

#ifdef OSTREL_VERTEX
vec4 BarVertex() {
    uv = inTexCoord0.xy;
    return WorldViewProjectionMatrix * inPosition;
}
#else
vec4 BarPixel() { return uv.x < CurrentState ? vFirstColor : vSecondColor; }
#endif
