#version 120
// The colour, its alpha scaled by the glyph's coverage (the alpha texel).
varying vec2 texcoord;
uniform sampler2D tex;
uniform vec4 color;

void main(void)
{
    gl_FragColor = vec4(color.rgb, color.a * texture2D(tex, texcoord).a);
}
