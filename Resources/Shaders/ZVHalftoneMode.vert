// Places the quad and passes the texture coordinates on.
attribute vec4 a_position;
attribute vec2 a_texcoord0;
#ifdef TEXCOORD1
attribute vec2 a_texcoord1;
varying vec2 v_texcoord1;
#endif
#ifdef TEXCOORD2
attribute vec2 a_texcoord2;
varying vec2 v_texcoord2;
#endif
uniform mat4 u_mvp;
uniform mat4 u_modelview;
uniform mat4 u_projection;
uniform mat3 u_normal;
varying vec2 v_texcoord0;

void main() {
  gl_Position = u_mvp * a_position;
  v_texcoord0 = a_texcoord0;
#ifdef TEXCOORD1
  v_texcoord1 = a_texcoord1;
#endif
#ifdef TEXCOORD2
  v_texcoord2 = a_texcoord2;
#endif
}
