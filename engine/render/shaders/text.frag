R"GLSL(
// Distance-field glyphs: the outline sits at 0.5; fwidth keeps the edge one pixel soft at
// any size.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uAtlas;

out vec4 fragColor;

void main() {
    float d = texture(uAtlas, vUv).a;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)GLSL"
