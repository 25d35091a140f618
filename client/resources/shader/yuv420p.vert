#version 110

attribute vec4 attr_position;
attribute vec2 attr_uv;
varying vec2 out_uv;

void main()
{
    out_uv = attr_uv;
    gl_Position = attr_position;
}
