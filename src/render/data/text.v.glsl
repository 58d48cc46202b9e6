#version 120
// Glyph quads for the text atlas: x, y in clip coordinates, s, t into the
// glyph's one-channel bitmap.
attribute vec4 coord;
varying vec2 texcoord;

void main(void)
{
    gl_Position = vec4(coord.xy, 0.0, 1.0);
    texcoord = coord.zw;
}
