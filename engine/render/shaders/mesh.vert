R"GLSL(
// Lit, instanced meshes: one model matrix and material per instance.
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

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vSpec;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Rotation times scale: dividing by the squared axis lengths gives the normal matrix.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vUv = aUv * iUvXform.zw + iUvXform.xy;
    vColor = iColor;
    vSpec = iSpec;
    gl_Position = uViewProj * world;
}
)GLSL"
