#version 440
// The source over its own blurred shape in the shadow colour.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 spread;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    const float weights[5] = float[](0.0625, 0.25, 0.375, 0.25, 0.0625);
    float shadow = 0.0;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            shadow += weights[x] * weights[y] * texture(source, qt_TexCoord0 + vec2(float(x - 2), float(y - 2)) * spread).a;
    }
    vec4 pixel = texture(source, qt_TexCoord0);
    fragColor = (pixel + color * shadow * (1.0 - pixel.a)) * qt_Opacity;
}
