R"GLSL(
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpecular;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor; // plain colour: no texture fetch at all
#endif
    fragColor = vec4(base.rgb * vLight + vSpecular, base.a);
}
)GLSL"
