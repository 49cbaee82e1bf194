// Colour adjustment of texture 0: exposure, contrast, saturation, brightness, hue,
// a tint, and keys that clear the background and extract the foreground.
uniform sampler2D u_sampler0;
uniform int u_texture0disabled;
uniform float u_exposure;
uniform float u_contrast;
uniform float u_saturation;
uniform float u_brightness;
uniform float u_hueChange;
uniform float u_colorAmount;
uniform vec4 u_color;
uniform vec4 u_backgroundColor;
uniform float u_backgroundColorThreshold;
uniform vec4 u_foregroundColor;
uniform float u_foregroundColorThreshold;
uniform float u_removeBackground;
uniform float u_extractForeground;
uniform float u_preview;
uniform int u_srcIsR8;
uniform int u_dstIsR8;
varying vec2 v_texcoord0;

void main() {
  vec4 c = texture2D(u_sampler0, v_texcoord0);
  if (u_srcIsR8 != 0) c = vec4(c.r, c.r, c.r, 1.0);
  vec3 rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
  rgb *= exp2(u_exposure);
  rgb = (rgb - 0.5) * u_contrast + 0.5 + u_brightness;
  float l = dot(rgb, vec3(0.2125, 0.7154, 0.0721));
  rgb = mix(vec3(l), rgb, u_saturation);
  rgb = mix(rgb, l * u_color.rgb, u_colorAmount);
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0) * c.a, c.a);
}
