#version 440
// A 5x5 Gaussian over a source drawn at a fraction of its size: together a wide, cheap blur.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    const float weights[5] = float[](0.0625, 0.25, 0.375, 0.25, 0.0625);
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            sum += weights[x] * weights[y] * texture(source, qt_TexCoord0 + vec2(float(x - 2), float(y - 2)) * texel);
    }
    fragColor = sum * qt_Opacity;
}
