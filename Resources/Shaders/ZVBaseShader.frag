// Draws texture 0 (premultiplied colour), white when it is disabled.
uniform sampler2D u_sampler0;
uniform int u_texture0disabled;
#ifdef TEXCOORD1
uniform sampler2D u_sampler1;
#endif
#ifdef TEXCOORD2
uniform sampler2D u_sampler2;
#endif
varying vec2 v_texcoord0;

void main() {
  vec4 colour = u_texture0disabled != 0 ? vec4(1.0) : texture2D(u_sampler0, v_texcoord0);
  gl_FragColor = colour;
}
