R"GLSL(
// Flat widget pixels (plain boxes, bars, the even centres of sliced panels): the vertex
// colours alone, with no texture fetch.
in vec2 vUv;
in vec4 vColor;

out vec4 fragColor;

void main() {
    fragColor = vColor;
}
)GLSL"
