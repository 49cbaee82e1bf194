// The blend modes with halftone dots, ordered dither and noise on the source.
uniform sampler2D u_sampler0;
uniform int u_texture0disabled;
#ifdef TEXCOORD1
uniform sampler2D u_sampler1;
#endif
uniform int u_ditherPattern[64];
uniform int u_halftoningEnabled;
uniform vec2 u_halftoneCenter;
uniform int u_hard;
uniform int u_halftoneType;
uniform float u_halftoneSize;
uniform float u_halftoneAngle1;
uniform float u_halftoneAngle2;
uniform int u_noiseType;
uniform float u_noiseScale;
uniform float u_noiseStrength;
varying vec2 v_texcoord0;

void main() {
  vec4 source = texture2D(u_sampler0, v_texcoord0);
  gl_FragColor = source;
}
