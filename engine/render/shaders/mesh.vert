R"GLSL(
// Lit, instanced meshes: one model matrix and material per instance. Lighting is worked
// out per vertex (one directional light, ambient, Blinn-Phong specular), which keeps the
// per-pixel work to a texture fetch, so software renderers and small GPUs keep up. Every
// value handed to the pixels costs an interpolation per pixel, so they are few: a plain
// surface gets its finished colour, a textured one the tint and the highlight.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iSpec;    // rgb: specular colour, a: shininess
layout(location = 9) in vec4 iUvXform; // xy: offset, zw: tiling

uniform mat4 uViewProj;
uniform vec3 uLightDir;   // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uUnlit;

// Faceted shapes (flat faces, and round ones too small to show their curve) take one
// vertex's light for the whole triangle: nothing to interpolate per pixel.
#ifdef FACETED
#define SHADING flat
#else
#define SHADING
#endif

#ifdef TEXTURED
out vec2 vUv;
SHADING out vec4 vTint;     // colour times light; multiplies the texture
SHADING out vec3 vSpecular; // added on top
#else
SHADING out vec4 vColor;    // the lit colour
#endif

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Rotation times scale: dividing by the squared axis lengths gives the normal matrix.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-8))));
    vec3 light = vec3(1.0);
    vec3 specular = vec3(0.0);
    if (uUnlit < 0.5) {
        vec3 l = normalize(-uLightDir);
        float diffuse = max(dot(n, l), 0.0);
        vec3 v = normalize(uCameraPos - world.xyz);
        vec3 h = normalize(l + v);
        float highlight = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(iSpec.a, 1.0)) : 0.0;
        light = uAmbient + uLightColor * diffuse;
        specular = iSpec.rgb * uLightColor * highlight;
    }
#ifdef TEXTURED
    vUv = aUv * iUvXform.zw + iUvXform.xy;
    vTint = vec4(iColor.rgb * light, iColor.a);
    vSpecular = specular;
#else
    vColor = vec4(iColor.rgb * light + specular, iColor.a);
#endif
    gl_Position = uViewProj * world;
}
)GLSL"
