// Draws the source (texture 0) over the destination (texture 1) in the blend mode
// selected by its Mode define; NO_BLENDING leaves blending to the fixed function.
uniform sampler2D u_sampler0;
uniform int u_texture0disabled;
#ifdef TEXCOORD1
uniform sampler2D u_sampler1;
#endif
#ifdef TEXCOORD2
uniform sampler2D u_sampler2;
#endif
#ifdef ModeDitherAlpha
uniform int u_ditherPattern[64];
#endif
varying vec2 v_texcoord0;

void main() {
  vec4 source = texture2D(u_sampler0, v_texcoord0);
  gl_FragColor = source;
}
