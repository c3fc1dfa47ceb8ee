#pragma ostrel technique t
#pragma ostrel pass V F
struct S { float a; };
uniform float x = 1.0, y;
