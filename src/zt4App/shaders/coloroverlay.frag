#version 440
// Paints the source's shape in one colour: the colour's alpha says how much of it covers the
// source's own colours, the source's alpha is kept.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 pixel = texture(source, qt_TexCoord0);
    vec3 tinted = mix(pixel.rgb / max(pixel.a, 0.00390625), color.rgb / max(color.a, 0.00390625), color.a);
    fragColor = vec4(tinted * pixel.a, pixel.a) * qt_Opacity;
}
