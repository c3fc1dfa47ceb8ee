#pragma ostrel technique first
#pragma ostrel pass V F zenable=true zwriteenable=false zfunc=lessequal cullmode=ccw alpharef=0x08
#pragma ostrel pass V G colorwriteenable=red|green|alpha fogstart=-1.5e2 texturefactor=0xff181818
#pragma ostrel technique second
#pragma ostrel pass V F blendop=revsubtract vertexblend=2weights
#pragma ostrel sampler tex0 minfilter=anisotropic magfilter=linear mipfilter=point mipmaplodbias=-0.5
#pragma ostrel sampler Shadow addressu=border addressv=mirroronce addressw=wrap maxanisotropy=16
uniform sampler2D tex0;
uniform highp sampler3D Shadow;
uniform mat4 M = mat4(1.0), N = mat4(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16);
uniform vec4 C = vec4(-1.0, .5, 2, 0x10);
uniform int I = -2147483648;
uniform bool B = true;
/* uniform float hidden;
#pragma ostrel technique hidden */
uniform float f = 1e-3f; // trailing
OSTREL_VARYING vec2 uv;
#ifdef OSTREL_VERTEX
uniform vec3 S = vec3(1.0);
vec4 V() { uv = vec2(0.0); return M * inPosition; }
#else
uniform vec3 S;
vec4 F() { return texture(tex0, uv) * C; }
vec4 G() { return vec4(S, f); }
#endif
