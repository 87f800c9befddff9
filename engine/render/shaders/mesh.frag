R"GLSL(
// One directional light with ambient and Blinn-Phong specular; unlit surfaces skip it.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vSpec;

uniform sampler2D uTexture;
uniform vec3 uLightDir;   // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uUnlit;

out vec4 fragColor;

void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    if (uUnlit > 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(-uLightDir);
    float diffuse = max(dot(n, l), 0.0);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(l + v);
    float spec = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(vSpec.a, 1.0)) : 0.0;
    vec3 rgb = base.rgb * (uAmbient + uLightColor * diffuse) + vSpec.rgb * uLightColor * spec;
    fragColor = vec4(rgb, base.a);
}
)GLSL"
