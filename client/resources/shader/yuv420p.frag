#version 110

// One I420 picture in three single-channel textures. Luma is used as stored: the streams
// are drawn without range expansion.
uniform sampler2D uni_textureY;
uniform sampler2D uni_textureU;
uniform sampler2D uni_textureV;
varying vec2 out_uv;

void main()
{
    float y = texture2D(uni_textureY, out_uv).r;
    float u = texture2D(uni_textureU, out_uv).r - 0.5;
    float v = texture2D(uni_textureV, out_uv).r - 0.5;
    gl_FragColor = vec4(y + 1.13983 * v,
                        y - 0.39465 * u - 0.58060 * v,
                        y + 2.03211 * u,
                        1.0);
}
