#pragma ostrel pass V F
#pragma ostrel technique t
#pragma ostrel pass V F srcblend=alpha
uniform vec5 a;
uniform float b[4];
uniform vec4 c = vec4(1.0, 2.0
