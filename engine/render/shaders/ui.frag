R"GLSL(
// Sprites: the atlas tinted by the vertex colour. Text has a program of its own, so the
// far more common sprite pixels pay for nothing but one texture fetch.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uAtlas;

out vec4 fragColor;

void main() {
    fragColor = texture(uAtlas, vUv) * vColor;
}
)GLSL"
