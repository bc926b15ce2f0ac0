#version 440
// The source's opaque shape painted in a colour, or in a top-to-bottom blend of two colours.
// Colours reach the shader premultiplied; a half-transparent tint is mixed over the source's own
// colours.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec4 endColor;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 pixel = texture(source, qt_TexCoord0);
    vec4 tint = mix(color, endColor, qt_TexCoord0.y);
    vec3 rgb = mix(pixel.rgb / max(pixel.a, 0.00390625), tint.rgb / max(tint.a, 0.00390625), tint.a);
    fragColor = vec4(rgb * pixel.a, pixel.a) * qt_Opacity;
}
