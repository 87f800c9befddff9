R"GLSL(
#ifdef FACETED
#define SHADING flat
#else
#define SHADING
#endif

#ifdef TEXTURED
in vec2 vUv;
SHADING in vec4 vTint;
SHADING in vec3 vSpecular;

uniform sampler2D uTexture;
#else
SHADING in vec4 vColor;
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
