R"GLSL(
#ifdef TEXTURED
in vec2 vUv;
in vec4 vTint;
in vec3 vSpecular;

uniform sampler2D uTexture;
#else
in vec4 vColor;
#endif

out vec4 fragColor;

void main() {
#ifdef TEXTURED
    vec4 base = vTint * texture(uTexture, vUv);
    fragColor = vec4(base.rgb + vSpecular, base.a);
#else
    fragColor = vColor; // plain colour: no texture fetch at all
#endif
}
)GLSL"
