#version 440
// One pass of a separable Gaussian blur of the source's opacity, painted in `color`. The pass
// covers the source's box grown by the blur radius on every side; what lies outside the source
// counts as transparent. `thickness` below 1 strengthens the blur near the edges (a glow's spread).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 origin;     // where this pass's top-left corner lies in the source's texture
    vec2 span;      // this pass's size over the source's size
    vec2 dirstep;    // one pixel along the blur's direction, in the source's texture
    float deviation;
    float radius;    // taps on each side, at most 16
    float thickness;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 centre = origin + qt_TexCoord0 * span;
    float sum = 0.0;
    float total = 0.0;
    for (int i = -16; i <= 16; ++i) {
        float x = float(i);
        if (abs(x) > radius)
            continue;
        float weight = exp(-x * x / (2.0 * deviation * deviation));
        vec2 at = centre + dirstep * x;
        float inside = step(0.0, at.x) * step(at.x, 1.0) * step(0.0, at.y) * step(at.y, 1.0);
        sum += weight * inside * texture(source, at).a;
        total += weight;
    }
    fragColor = color * clamp(sum / total / thickness, 0.0, 1.0) * qt_Opacity;
}
