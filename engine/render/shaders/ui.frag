R"GLSL(
in vec2 vUv;
in vec4 vColor;
in float vMode;

uniform sampler2D uAtlas;

out vec4 fragColor;

void main() {
    vec4 t = texture(uAtlas, vUv);
    if (vMode < 0.5) {
        fragColor = t * vColor;
    } else {
        // The glyph's outline sits at 0.5; fwidth keeps the edge one pixel soft at any size.
        float d = t.a;
        float w = max(fwidth(d) * 0.75, 1e-4);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    }
}
)GLSL"
