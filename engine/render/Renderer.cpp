// The frame: every active camera in rising depth (those fully covered by a later camera
// that clears the screen are skipped) draws opaque meshes grouped by shape, detail and
// texture in instanced calls (flat surfaces first, smallest first, so hidden ground fails
// the depth test before it is shaded), then blob shadows, transparent meshes back to front,
// world sprites and 3-D text. Round shapes get fewer segments the fewer pixels they cover;
// flat faces and the smallest round shapes are shaded one colour per triangle. Below full
// render scale the world goes into a smaller target that is then stretched over the
// framebuffer. Then, through a framebuffer without depth, the canvases' widgets, the
// immediate-mode readout and the advertising overlay go on top at full size in one upload
// over a shared sprite-and-glyph atlas, drawn in runs of sprites, of text and of plain
// colour (flat boxes and the even faces of sliced sprites, from vertex colours alone);
// simple images cover only the inked part of their sprite. The surface textures and the
// atlas go up to GL when a frame first draws them, or between frames once the first ones
// are shown, so that nothing the first frame does not draw delays it.
#include "engine/render/Renderer.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/GlHeaders.hpp"
#include "engine/render/Gui.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderAssets.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/AdService.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiModule.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng {

namespace {

const char* kMeshVert =
#include "engine/render/shaders/mesh.vert"
    ;
const char* kMeshFrag =
#include "engine/render/shaders/mesh.frag"
    ;
const char* kUiVert =
#include "engine/render/shaders/ui.vert"
    ;
const char* kUiFrag =
#include "engine/render/shaders/ui.frag"
    ;
const char* kTextFrag =
#include "engine/render/shaders/text.frag"
    ;
const char* kUiPlainFrag =
#include "engine/render/shaders/uiplain.frag"
    ;

struct Instance {
    float model[16];
    float color[4];
    float specular[4];
    float uv[4];
};
static_assert(sizeof(Instance) == 28 * sizeof(float));

// How a widget quad's pixels are coloured; each has a program of its own.
enum UiMode : int { kUiSprite = 0, kUiText = 1, kUiPlain = 2 };

struct UiVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
    UiMode mode; // picks the program, not sent to GL
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    glm::vec3 halfExtent{0.5f};
};

// Whether a shader compiled or a program linked (`status`); when not, the driver's log goes
// to *error after `what` and the object is deleted.
template <class GetParam, class GetLog, class Delete>
bool built(GLuint object, GLenum status, GetParam getParam, GetLog getLog, Delete deleteObject, const char* what,
           std::string* error) {
    GLint ok = 0;
    getParam(object, status, &ok);
    if (ok) return true;
    char log[2048] = {};
    getLog(object, sizeof log, nullptr, log);
    if (error) *error = std::string(what) + log;
    deleteObject(object);
    return false;
}

GLuint compileShader(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    return built(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
                 "shader compile failed: ", error)
               ? s
               : 0;
}

bool isGles() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES");
}

GLuint linkProgram(const char* vs, const char* fs, std::string* error, const char* defines = "") {
    // The same sources serve desktop GL and GLES; only the version line differs.
    const std::string head =
        std::string(isGles() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + defines;
    GLuint v = compileShader(GL_VERTEX_SHADER, head + vs, error);
    if (!v) return 0;
    GLuint f = compileShader(GL_FRAGMENT_SHADER, head + fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return built(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, "shader link failed: ", error)
               ? p
               : 0;
}

// `nearest`: one texel per pixel, for grainy noise where blending four shows nothing but
// costs a software rasterizer four fetches.
GLuint uploadTexture(const ImageRGBA& img, bool mipmaps, bool repeat, bool nearest = false) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    // Bilinear within the nearest mip level: blending two levels doubles the texels a
    // software rasterizer fetches per pixel, for a difference hard to see on these textures.
    const GLint minFilter =
        nearest ? (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST) : (mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// Frustum planes (inward normals) of a view-projection matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 c, float r) {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

constexpr float kMinRenderScale = 0.25f;

// Depth is always cleared together with the stencil bits that share its buffer: clearing
// depth alone makes a software rasterizer keep each pixel's stencil byte in a masked
// read-modify-write, where both at once is a plain fill. Nothing draws with stencil.
constexpr GLbitfield kDepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

bool belongsTo(const Component& c, const Engine& e) { return &c.engine() == &e && c.isActiveAndEnabled(); }

} // namespace

struct Renderer::Impl {
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProj = -1, texture = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, unlit = -1;
    };
    // [faceted][textured]: untextured surfaces skip the texture fetch; faceted ones (see
    // isFaceted) interpolate nothing but the texture position.
    std::array<std::array<MeshProgram, 2>, 2> meshPrograms{};
    const MeshProgram* bound = nullptr;
    struct UiProgram {
        GLuint id = 0;
        GLint matrix = -1, atlas = -1;
    };
    UiProgram uiSprite, uiText, uiPlain; // picked per run of quads by UiVertex::mode
    std::array<std::array<GpuMesh, kMeshDetailLevels>, static_cast<std::size_t>(PrimitiveType::Count)>
        meshes{}; // [shape][MeshDetail]
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    std::array<GLuint, static_cast<std::size_t>(TextureKind::Count)> textures{};
    GLuint atlas = 0;
    GLuint uiVao = 0, uiVbo = 0;
    std::size_t uiCapacity = 0;
    GLuint fbo = 0, colorTex = 0, depthRb = 0;                // the framebuffer (full size)
    GLuint overlayFbo = 0;                                    // its colour alone, for the widgets
    GLuint sceneFbo = 0, sceneColorTex = 0, sceneDepthRb = 0; // the world below full scale
    float lodBias = 1.0f;                                     ///< > 1: fewer segments sooner
    float shadowDistance = std::numeric_limits<float>::max(); ///< no blob shadow beyond
    int sceneW = 0, sceneH = 0;
    const Font* font = nullptr; // through uiFont()
    bool fontFetched = false;
    int framesDrawn = 0;
    bool allUploaded = false;

    struct Item {
        int key = 0;
        PrimitiveType prim = PrimitiveType::Cube;
        MeshDetail detail = MeshDetail::Full;
        TextureKind tex = TextureKind::None;
        bool unlit = false;
        float depth = 0.0f;
        float radius = 0.0f;
        bool flat = false; // a plane or quad: ground, markings, signs
        Instance inst{};
    };
    std::vector<Item> opaque, transparent;
    std::vector<Instance> batch;
    std::vector<UiVertex> ui;
    RenderStats* stats = nullptr;

    // ---- setup ------------------------------------------------------------------------

    void makeMesh(PrimitiveType type, MeshDetail detail) {
        MeshData d = makePrimitive(type, detail);
        GpuMesh& g = meshes[static_cast<std::size_t>(type)][static_cast<std::size_t>(detail)];
        g.halfExtent = (d.boundsMax - d.boundsMin) * 0.5f;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(d.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(i * 16)));
            glVertexAttribDivisor(3 + i, 1);
        }
        glBindVertexArray(0);
    }

    // A framebuffer with a colour texture and (optionally) a depth-and-stencil renderbuffer.
    static bool makeTarget(GLuint& fb, GLuint& color, GLuint& depth, int w, int h, bool withDepth, std::string* error) {
        glGenFramebuffers(1, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        // Desktop GL picks the storage to match the data's byte order; blue first is the
        // software rasterizer's own, in which (with the widgets' colour-only framebuffer
        // below) it spends about a fifth less on the widgets. GLES has no such choice.
        if (isGles()) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            if (error) *error = "framebuffer incomplete (status " + std::to_string(status) + ")";
            return false;
        }
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | (withDepth ? kDepthClear : 0));
        return true;
    }

    bool init(int w, int h, std::string* error) {
        if (!buildMeshPrograms(error) || !buildUiPrograms(error)) return false;
        makeMeshes();
        // The textures, the font and the widgets' atlas are uploaded when first drawn, or in
        // a spare moment after the first frames (see uploadReady), never before the first.
        makeUiBuffer();
        if (!makeTargets(w, h, error)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (glGetError() == GL_NO_ERROR) return true;
        if (error) *error = "GL error during setup";
        return false;
    }

    bool buildMeshPrograms(std::string* error) {
        for (int faceted = 0; faceted < 2; ++faceted)
            for (int tex = 0; tex < 2; ++tex) {
                MeshProgram* p = &meshPrograms[static_cast<std::size_t>(faceted)][static_cast<std::size_t>(tex)];
                const std::string defines =
                    std::string(tex ? "#define TEXTURED 1\n" : "") + (faceted ? "#define FACETED 1\n" : "");
                p->id = linkProgram(kMeshVert, kMeshFrag, error, defines.c_str());
                if (!p->id) return false;
                p->viewProj = glGetUniformLocation(p->id, "uViewProj");
                p->texture = glGetUniformLocation(p->id, "uTexture");
                p->lightDir = glGetUniformLocation(p->id, "uLightDir");
                p->lightColor = glGetUniformLocation(p->id, "uLightColor");
                p->ambient = glGetUniformLocation(p->id, "uAmbient");
                p->cameraPos = glGetUniformLocation(p->id, "uCameraPos");
                p->unlit = glGetUniformLocation(p->id, "uUnlit");
            }
        return true;
    }

    bool buildUiPrograms(std::string* error) {
        for (UiProgram* p : {&uiSprite, &uiText, &uiPlain}) {
            p->id = linkProgram(kUiVert, p == &uiText ? kTextFrag : p == &uiPlain ? kUiPlainFrag : kUiFrag, error);
            if (!p->id) return false;
            p->matrix = glGetUniformLocation(p->id, "uMatrix");
            p->atlas = glGetUniformLocation(p->id, "uAtlas");
        }
        return true;
    }

    // Every shape at every detail level, sharing one buffer of per-instance data.
    void makeMeshes() {
        glGenBuffers(1, &instanceVbo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        instanceCapacity = 256;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
        for (int i = 0; i < static_cast<int>(PrimitiveType::Count); ++i)
            for (int detail = 0; detail < kMeshDetailLevels; ++detail)
                makeMesh(static_cast<PrimitiveType>(i), static_cast<MeshDetail>(detail));
    }

    // The widget batch's vertex layout (UiVertex; its mode stays on the CPU).
    void makeUiBuffer() {
        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);
    }

    // The world goes straight into the framebuffer at full scale; below it, into a smaller
    // target of its own that is scaled up under the widgets.
    bool makeTargets(int w, int h, std::string* error) {
        const bool scaled = sceneW != w || sceneH != h;
        if (!makeTarget(fbo, colorTex, depthRb, w, h, !scaled, error)) return false;
        if (scaled) return makeTarget(sceneFbo, sceneColorTex, sceneDepthRb, sceneW, sceneH, true, error);
        // Widgets never test depth: they go through a framebuffer without the depth buffer,
        // which a software rasterizer takes cheaper paths for, and switching to it hands the
        // world to the rasterizer's threads while the widgets are prepared.
        glGenFramebuffers(1, &overlayFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, overlayFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &overlayFbo);
            overlayFbo = 0; // the widgets then share the world's framebuffer
        }
        return true;
    }

    // ---- pictures, uploaded late ----------------------------------------------------

    GLuint textureOf(TextureKind kind) {
        GLuint& t = textures[static_cast<std::size_t>(kind)];
        if (!t) {
            // The ground's noise covers most of the screen and is seen near one texel per
            // pixel, where nearest sampling looks the same as bilinear; the mip levels still
            // calm it in the distance. Lines, stripes and checks keep their smooth edges.
            const bool noise = kind == TextureKind::Asphalt || kind == TextureKind::Grass;
            t = uploadTexture(RenderAssets::texture(kind), kind != TextureKind::None, kind != TextureKind::Blob, noise);
        }
        return t;
    }

    const Font* uiFont() {
        if (!fontFetched) {
            font = RenderAssets::font();
            fontFetched = true;
        }
        return font;
    }

    // One picture for every widget: sprites on the left half, glyphs on the right.
    GLuint atlasTexture() {
        if (atlas) return atlas;
        const Font* f = uiFont();
        const ImageRGBA& sprites = RenderAssets::sprites().image();
        ImageRGBA both;
        both.resize(sprites.width * 2, sprites.height);
        for (int y = 0; y < sprites.height; ++y) {
            std::memcpy(both.at(0, y), sprites.at(0, y), static_cast<std::size_t>(sprites.width) * 4);
            if (f && y < f->atlas().height)
                std::memcpy(both.at(sprites.width, y), f->atlas().at(0, y),
                            static_cast<std::size_t>(std::min(sprites.width, f->atlas().width)) * 4);
        }
        atlas = uploadTexture(both, true, false);
        return atlas;
    }

    // Between frames, once the first ones are shown, pictures whose pixels are ready go
    // up, so that the first frame to draw them need not: the widgets' atlas in one frame,
    // the (much smaller) textures together in a later one.
    void uploadReady() {
        if (!atlas) {
            if (RenderAssets::fontReady() && RenderAssets::spritesReady()) atlasTexture();
            return;
        }
        if (!RenderAssets::texturesReady()) return;
        for (std::size_t i = 0; i < textures.size(); ++i) textureOf(static_cast<TextureKind>(i));
        allUploaded = true;
    }

    void release() {
        for (auto& levels : meshes)
            for (GpuMesh& g : levels) {
                glDeleteVertexArrays(1, &g.vao);
                glDeleteBuffers(1, &g.vbo);
                glDeleteBuffers(1, &g.ibo);
            }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        glDeleteTextures(1, &atlas);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        releaseTargets();
        for (auto& row : meshPrograms)
            for (MeshProgram& p : row) glDeleteProgram(p.id);
        glDeleteProgram(uiSprite.id);
        glDeleteProgram(uiText.id);
        glDeleteProgram(uiPlain.id);
    }

    void releaseTargets() {
        glDeleteTextures(1, &colorTex);
        glDeleteRenderbuffers(1, &depthRb);
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &overlayFbo);
        glDeleteTextures(1, &sceneColorTex);
        glDeleteRenderbuffers(1, &sceneDepthRb);
        glDeleteFramebuffers(1, &sceneFbo);
        fbo = colorTex = depthRb = overlayFbo = sceneFbo = sceneColorTex = sceneDepthRb = 0;
    }

    /// The render targets again, for a new scale of the world (the framebuffer keeps its size).
    bool remakeTargets(int w, int h, std::string* error) {
        releaseTargets();
        return makeTargets(w, h, error);
    }

    // ---- 3-D --------------------------------------------------------------------------

    static Instance instanceOf(const glm::mat4& model, const Material& m) {
        Instance in{};
        std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
        in.color[0] = m.color.r;
        in.color[1] = m.color.g;
        in.color[2] = m.color.b;
        in.color[3] = m.color.a;
        in.specular[0] = m.specColor.r;
        in.specular[1] = m.specColor.g;
        in.specular[2] = m.specColor.b;
        in.specular[3] = m.shininess;
        in.uv[0] = m.textureOffset.x;
        in.uv[1] = m.textureOffset.y;
        in.uv[2] = m.textureScale.x;
        in.uv[3] = m.textureScale.y;
        return in;
    }

    void drawBatch(PrimitiveType prim, MeshDetail detail, TextureKind tex, bool unlit) {
        if (batch.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (batch.size() > instanceCapacity) {
            instanceCapacity = std::max(batch.size(), instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                         GL_STREAM_DRAW);
        } else {
            // Orphan the old contents so the driver need not wait for the last draw.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.size() * sizeof(Instance)), batch.data());
        const GpuMesh& g = meshes[static_cast<std::size_t>(prim)][static_cast<std::size_t>(detail)];
        glBindVertexArray(g.vao);
        const MeshProgram& p = meshPrograms[isFaceted(prim, detail) ? 1 : 0][tex == TextureKind::None ? 0 : 1];
        if (bound != &p) {
            glUseProgram(p.id);
            bound = &p;
        }
        if (tex != TextureKind::None) glBindTexture(GL_TEXTURE_2D, textureOf(tex));
        glUniform1f(p.unlit, unlit ? 1.0f : 0.0f);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.size()));
        ++stats->drawCalls;
        batch.clear();
    }

    // `opaquePass`: the opaque list, flat surfaces first.
    void drawItems(std::vector<Item>& items, bool opaquePass = false) {
        for (std::size_t i = 0; i < items.size();) {
            std::size_t j = i;
            while (j < items.size() && items[j].key == items[i].key) batch.push_back(items[j++].inst);
            // The ground is most of the rasterizer's work and almost none of the vertices':
            // handing it over now lets the rasterizer's threads start on it while the props
            // are prepared.
            if (opaquePass && i > 0 && items[i - 1].flat && !items[i].flat) glFlush();
            drawBatch(items[i].prim, items[i].detail, items[i].tex, items[i].unlit);
            i = j;
        }
    }

    static int keyOf(PrimitiveType p, MeshDetail d, TextureKind t, bool unlit) {
        return ((static_cast<int>(p) * kMeshDetailLevels + static_cast<int>(d)) * 16 + static_cast<int>(t)) * 2 +
               (unlit ? 1 : 0);
    }

    // Flat faces light evenly anyway, and a round shape a few pixels across shows no curve.
    static bool isFaceted(PrimitiveType p, MeshDetail d) {
        return p == PrimitiveType::Cube || p == PrimitiveType::Plane || p == PrimitiveType::Quad ||
               d == MeshDetail::Tiny;
    }

    // Round shapes that come out smaller than these on screen are drawn with fewer segments.
    static constexpr float kLowDetailBelowPixels = 40.0f;
    static constexpr float kTinyDetailBelowPixels = 16.0f;

    void gather(Engine& engine, const Camera& cam, const glm::mat4& vp, float pixelsPerUnitAtOne) {
        opaque.clear();
        transparent.clear();
        const auto planes = frustumPlanes(vp);
        const glm::vec3 eye = cam.transform().position();
        const glm::vec3 fwd = cam.transform().forward();
        for (MeshRenderer* r : detail::enabledList<MeshRenderer>()) {
            if (!belongsTo(*r, engine)) continue;
            const int layer = r->gameObject().layer();
            glm::vec3 c;
            float rad = 0.0f;
            r->worldBounds(c, rad);
            if (!(static_cast<unsigned>(cam.cullingMask) & (1u << static_cast<unsigned>(layer))) ||
                glm::length(c - eye) - rad > cam.cullDistanceOf(layer) || !sphereVisible(planes, c, rad)) {
                ++stats->meshesCulled;
                continue;
            }
            ++stats->meshesDrawn;
            const Material& m = r->material;
            Item it;
            it.prim = r->primitive();
            it.tex = m.texture;
            it.unlit = m.unlit;
            it.depth = glm::dot(c - eye, fwd);
            if (it.depth > rad && 2.0f * rad * pixelsPerUnitAtOne < kLowDetailBelowPixels * lodBias * it.depth) {
                const bool tiny = 2.0f * rad * pixelsPerUnitAtOne < kTinyDetailBelowPixels * lodBias * it.depth;
                it.detail = tiny ? MeshDetail::Tiny : MeshDetail::Low;
                ++stats->meshesLowDetail;
                if (tiny) ++stats->meshesTinyDetail;
            }
            it.key = keyOf(it.prim, it.detail, it.tex, it.unlit);
            it.radius = rad;
            it.flat = it.prim == PrimitiveType::Plane || it.prim == PrimitiveType::Quad;
            const glm::mat4& model = r->transform().localToWorld();
            it.inst = instanceOf(model, m);
            if (m.transparent || m.color.a < 0.999f) transparent.push_back(it);
            else opaque.push_back(it);
            if (r->castShadow && it.depth < shadowDistance)
                transparent.push_back(blobUnder(model, it.prim, c, eye, fwd));
        }
        // Flat surfaces first, the smaller ones (markings on asphalt on grass) before the larger
        // ones under them, so hidden ground fails the depth test before it is shaded; then
        // the props by shape and texture, nearest first within each batch.
        std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
            if (a.flat != b.flat) return a.flat;
            if (a.flat && a.radius != b.radius) return a.radius < b.radius;
            if (a.key != b.key) return a.key < b.key;
            return a.depth < b.depth;
        });
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
    }

    // A soft dark patch on the ground under a shape, turned with its heading.
    Item blobUnder(const glm::mat4& model, PrimitiveType prim, glm::vec3 centre, glm::vec3 eye, glm::vec3 fwd) const {
        const glm::vec3 he =
            meshes[static_cast<std::size_t>(prim)][static_cast<std::size_t>(MeshDetail::Full)].halfExtent;
        glm::mat3 m3(model);
        glm::vec3 worldHalf = glm::abs(m3[0]) * he.x + glm::abs(m3[1]) * he.y + glm::abs(m3[2]) * he.z;
        glm::vec3 side = m3[0] * he.x, ahead = m3[2] * he.z;
        side.y = 0.0f;
        ahead.y = 0.0f;
        float w = std::max(glm::length(side), 0.05f) * 2.0f * 1.3f,
              l = std::max(glm::length(ahead), 0.05f) * 2.0f * 1.3f;
        float yaw = glm::length(ahead) > 1e-4f ? std::atan2(ahead.x, ahead.z) : 0.0f;
        glm::vec3 at{centre.x, centre.y - worldHalf.y + 0.03f, centre.z};
        glm::mat4 blob = glm::translate(glm::mat4(1.0f), at) * glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)) *
                         glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(w, l, 1.0f));
        Material mat;
        mat.texture = TextureKind::Blob;
        mat.unlit = true;
        Item it;
        it.prim = PrimitiveType::Quad;
        it.tex = TextureKind::Blob;
        it.unlit = true;
        it.key = keyOf(it.prim, it.detail, it.tex, true);
        // Shadows go down before the see-through surfaces above them.
        it.depth = glm::dot(at - eye, fwd) + 1e4f;
        it.inst = instanceOf(blob, mat);
        return it;
    }

    void drawCamera(Engine& engine, const Camera& cam, float aspect) {
        const glm::mat4 proj = cam.projectionMatrix(aspect);
        const glm::mat4 vp = proj * cam.viewMatrix();
        if (cam.clearFlags == CameraClear::SolidColor) {
            glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
        } else if (cam.clearFlags == CameraClear::DepthOnly) {
            glClear(kDepthClear);
        }
        // A unit at distance 1 spans this many of the target's pixels.
        gather(engine, cam, vp, proj[1][1] * 0.5f * static_cast<float>(sceneH));

        glm::vec3 lightDir = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
        glm::vec3 lightColor{1.0f, 0.97f, 0.92f};
        glm::vec3 ambient{0.42f, 0.45f, 0.5f};
        if (const Light* l = Light::active()) {
            lightDir = l->transform().forward();
            lightColor = glm::vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
            ambient = {l->ambientColor.r, l->ambientColor.g, l->ambientColor.b};
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The world is +Z forward and the view mirrors it into GL's -Z, which turns
        // outward-facing triangles clockwise on screen.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        const glm::vec3 eye = cam.transform().position();
        for (const auto& row : meshPrograms)
            for (const MeshProgram& p : row) {
                glUseProgram(p.id);
                glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
                glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
                glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
                glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
                glUniform3fv(p.cameraPos, 1, glm::value_ptr(eye));
                glUniform1i(p.texture, 0);
            }
        bound = nullptr;
        glActiveTexture(GL_TEXTURE0);
        // Where two opaque surfaces lie at the same depth, the one drawn first (the smaller
        // flat one) stays on top.
        glDepthFunc(GL_LESS);
        drawItems(opaque, true);
        glDepthFunc(GL_LEQUAL);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        drawItems(transparent);
        glDisable(GL_POLYGON_OFFSET_FILL);

        // World sprites and 3-D text share the widget batcher, in the camera's matrix.
        glDisable(GL_CULL_FACE);
        ui.clear();
        worldSprites(engine, cam);
        worldText(engine);
        flushUi(vp);
        glDepthMask(GL_TRUE);
    }

    // ---- widgets ------------------------------------------------------------------

    glm::vec2 spriteUv(glm::vec2 uv) const { return {uv.x * 0.5f, uv.y}; }
    glm::vec2 glyphUv(glm::vec2 uv) const { return {0.5f + uv.x * 0.5f, uv.y}; }

    void tri(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        ui.push_back(a);
        ui.push_back(b);
        ui.push_back(c);
    }
    // Corners in order top-left, top-right, bottom-right, bottom-left; `bottom` is the
    // colour of the lower two (the upper ones' by default).
    void quad(const std::array<glm::vec3, 4>& p, glm::vec2 uvTL, glm::vec2 uvBR, glm::vec4 color, UiMode mode,
              const glm::vec4* bottom = nullptr) {
        const glm::vec4 low = bottom ? *bottom : color;
        UiVertex a{p[0], {uvTL.x, uvTL.y}, color, mode}, b{p[1], {uvBR.x, uvTL.y}, color, mode};
        UiVertex c{p[2], {uvBR.x, uvBR.y}, low, mode}, d{p[3], {uvTL.x, uvBR.y}, low, mode};
        tri(a, b, c);
        tri(a, c, d);
        ++stats->uiQuads;
    }

    template <class Map> void text(std::string_view s, const Font::Layout& o, glm::vec4 color, Map&& toOut) {
        if (s.empty() || color.a <= 0.0f || !uiFont()) return;
        for (const Font::Quad& q : font->layout(s, o)) {
            glm::vec2 uv0 = glyphUv(q.uv0), uv1 = glyphUv(q.uv1);
            quad({toOut({q.p0.x, q.p0.y}), toOut({q.p1.x, q.p0.y}), toOut({q.p1.x, q.p1.y}), toOut({q.p0.x, q.p1.y})},
                 uv0, uv1, color, kUiText);
        }
    }

    // A widget rect in normalized coordinates (0..1, y up) of its own rect.
    struct RectMap {
        glm::mat3 toScreen;
        glm::vec2 min, size;
        glm::vec3 operator()(glm::vec2 n) const {
            glm::vec3 p = toScreen * glm::vec3(min + n * size, 1.0f);
            return {p.x, p.y, 0.0f};
        }
    };

    // Pieces of one sprite over one widget rect, in normalized coordinates of the rect (n)
    // and of the sprite (u), both 0..1 with y up.
    struct ImagePieces {
        Impl& r;
        const Sprite& sp;
        RectMap map;
        glm::vec4 color;
        glm::vec2 uvMin, uvMax; // the sprite's corners in the shared atlas

        glm::vec2 uvAt(glm::vec2 n) const { return {glm::mix(uvMin.x, uvMax.x, n.x), glm::mix(uvMax.y, uvMin.y, n.y)}; }
        // n0 bottom-left, n1 top-right in rect space; u0/u1 the same corners' sprite space.
        void textured(glm::vec2 n0, glm::vec2 n1, glm::vec2 u0, glm::vec2 u1) const {
            glm::vec2 uvTL{glm::mix(uvMin.x, uvMax.x, u0.x), glm::mix(uvMax.y, uvMin.y, u1.y)};
            glm::vec2 uvBR{glm::mix(uvMin.x, uvMax.x, u1.x), glm::mix(uvMax.y, uvMin.y, u0.y)};
            r.quad({map({n0.x, n1.y}), map({n1.x, n1.y}), map({n1.x, n0.y}), map({n0.x, n0.y})}, uvTL, uvBR, color,
                   kUiSprite);
        }
        // The same piece in the sprite's even colours, from the vertices alone; `top` and
        // `bottom` are the sprite-space heights of the piece's edges within the centre.
        void plain(glm::vec2 n0, glm::vec2 n1, float bottom, float top) const {
            const glm::vec4 hi = color * glm::mix(sp.centreBottom, sp.centreTop, top);
            const glm::vec4 lo = color * glm::mix(sp.centreBottom, sp.centreTop, bottom);
            r.quad({map({n0.x, n1.y}), map({n1.x, n1.y}), map({n1.x, n0.y}), map({n0.x, n0.y})}, {0, 0}, {0, 0}, hi,
                   kUiPlain, &lo);
        }
        // The whole sprite can come from vertex colours.
        bool allPlain() const { return sp.plainCentre && sp.border == glm::vec4(0.0f); }
    };

    void image(const Image& img, const RectTransform& rt) {
        glm::vec4 color = img.drawColor().vec();
        if (color.a <= 0.0f) return;
        const Sprite& sp = SpriteAtlas::instance().get(img.sprite);
        RectMap map{rt.localToScreen(), rt.localRectMin(), rt.size()};
        if (img.preserveAspect) fitAspect(map, sp);
        const ImagePieces pieces{*this, sp, map, color, spriteUv(sp.uvMin), spriteUv(sp.uvMax)};
        switch (img.type) {
        case ImageType::Simple: simpleImage(pieces); break;
        case ImageType::Sliced: slicedImage(pieces); break;
        case ImageType::Filled: filledImage(pieces, img); break;
        }
    }

    // Shrinks the rect about its centre to the sprite's aspect.
    static void fitAspect(RectMap& map, const Sprite& sp) {
        if (sp.height <= 0 || map.size.x <= 0.0f || map.size.y <= 0.0f) return;
        float want = static_cast<float>(sp.width) / static_cast<float>(sp.height);
        glm::vec2 s = map.size;
        if (s.x / s.y > want) s.x = s.y * want;
        else s.y = s.x / want;
        map.min += (map.size - s) * 0.5f;
        map.size = s;
    }

    static void simpleImage(const ImagePieces& p) {
        if (p.allPlain()) {
            p.plain({0, 0}, {1, 1}, 0.0f, 1.0f);
            return;
        }
        // Only the part of the sprite with anything drawn gets pixels, with a margin for
        // what filtering and the smaller mip levels spread around it.
        const Sprite& sp = p.sp;
        const glm::ivec4 ink = sp.inked;
        if (ink.z <= ink.x || ink.w <= ink.y) return;
        const float sw = static_cast<float>(sp.width), sh = static_cast<float>(sp.height);
        const glm::vec2 onScreen{glm::length(p.map({1, 0}) - p.map({0, 0})),
                                 glm::length(p.map({0, 1}) - p.map({0, 0}))};
        const float texelsPerPixel = std::max(sw / std::max(onScreen.x, 1e-3f), sh / std::max(onScreen.y, 1e-3f));
        const float margin = 3.0f * std::max(texelsPerPixel, 1.0f) + 2.0f;
        const glm::vec2 n0 = glm::clamp(
            glm::vec2((static_cast<float>(ink.x) - margin) / sw, 1.0f - (static_cast<float>(ink.w) + margin) / sh),
            0.0f, 1.0f);
        const glm::vec2 n1 = glm::clamp(
            glm::vec2((static_cast<float>(ink.z) + margin) / sw, 1.0f - (static_cast<float>(ink.y) - margin) / sh),
            0.0f, 1.0f);
        p.textured(n0, n1, n0, n1);
    }

    // Nine pieces: the corners keep their size, the edges and the centre stretch.
    static void slicedImage(const ImagePieces& p) {
        const Sprite& sp = p.sp;
        const glm::vec2 size = p.map.size;
        glm::vec4 b = sp.border; // left, bottom, right, top in sprite pixels
        if (b == glm::vec4(0.0f) || size.x <= 0.0f || size.y <= 0.0f) {
            p.textured({0, 0}, {1, 1}, {0, 0}, {1, 1});
            return;
        }
        // Borders keep their size in canvas units, shrinking only when the rect is too small.
        float k = std::min({1.0f, size.x / std::max(b.x + b.z, 1e-3f), size.y / std::max(b.y + b.w, 1e-3f)});
        const float xs[4] = {0.0f, b.x * k / size.x, 1.0f - b.z * k / size.x, 1.0f};
        const float ys[4] = {0.0f, b.y * k / size.y, 1.0f - b.w * k / size.y, 1.0f};
        const float us[4] = {0.0f, b.x / static_cast<float>(sp.width), 1.0f - b.z / static_cast<float>(sp.width), 1.0f};
        const float vs[4] = {0.0f, b.y / static_cast<float>(sp.height), 1.0f - b.w / static_cast<float>(sp.height),
                             1.0f};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                if (i == 1 && j == 1 && sp.plainCentre) p.plain({xs[1], ys[1]}, {xs[2], ys[2]}, 0.0f, 1.0f);
                else p.textured({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
            }
    }

    void filledImage(const ImagePieces& p, const Image& img) {
        const float fill = img.clampedFill();
        if (fill <= 0.0f) return;
        if (img.fillMethod == FillMethod::Horizontal) {
            float a = img.fillOrigin == 1 ? 1.0f - fill : 0.0f, b = img.fillOrigin == 1 ? 1.0f : fill;
            if (p.allPlain()) p.plain({a, 0}, {b, 1}, 0.0f, 1.0f);
            else p.textured({a, 0}, {b, 1}, {a, 0}, {b, 1});
        } else if (img.fillMethod == FillMethod::Vertical) {
            float a = img.fillOrigin == 1 ? 1.0f - fill : 0.0f, b = img.fillOrigin == 1 ? 1.0f : fill;
            if (p.allPlain()) p.plain({0, a}, {1, b}, a, b);
            else p.textured({0, a}, {1, b}, {0, a}, {1, b});
        } else {
            radial(p, fill, img.fillOrigin, img.fillClockwise);
        }
    }

    // A fan from the rect's centre, swept from the origin's side.
    void radial(const ImagePieces& pieces, float fill, int origin, bool clockwise) {
        const float pi = glm::pi<float>();
        const float starts[4] = {-pi * 0.5f, 0.0f, pi * 0.5f, pi};
        const float a0 = starts[std::clamp(origin, 0, 3)];
        const float dir = clockwise ? -1.0f : 1.0f;
        const float sweep = fill * 2.0f * pi;
        // The fan's rim follows the rect's edge: besides the two ends, every corner the
        // sweep passes is a vertex, so each piece between two vertices is a straight edge.
        std::vector<float> ts{0.0f, sweep};
        for (int k = -8; k <= 8; ++k) {
            float corner = pi * 0.25f + static_cast<float>(k) * pi * 0.5f;
            float t = (corner - a0) * dir;
            if (t > 0.0f && t < sweep) ts.push_back(t);
        }
        std::sort(ts.begin(), ts.end());
        auto rim = [&](float t) {
            float a = a0 + dir * t;
            glm::vec2 d{std::cos(a), std::sin(a)};
            return glm::vec2(0.5f) + 0.5f * d / std::max(std::abs(d.x), std::abs(d.y));
        };
        const RectMap& map = pieces.map;
        const glm::vec4 color = pieces.color;
        const glm::vec2 c{0.5f};
        for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
            glm::vec2 p = rim(ts[i]), q = rim(ts[i + 1]);
            tri({map(c), pieces.uvAt(c), color, kUiSprite}, {map(p), pieces.uvAt(p), color, kUiSprite},
                {map(q), pieces.uvAt(q), color, kUiSprite});
        }
        ++stats->uiQuads;
    }

    void label(const Text& t, const RectTransform& rt) {
        glm::vec4 color = t.drawColor().vec();
        Font::Layout o;
        o.size = static_cast<float>(std::max(t.fontSize, 1));
        o.box = rt.size();
        const int a = std::clamp(static_cast<int>(t.alignment), 0, 8);
        o.hAlign = a % 3;
        o.vAlign = a / 3;
        o.wrap = t.wrapping;
        o.lineSpacing = t.lineSpacing;
        const glm::mat3 m = rt.localToScreen();
        const glm::vec2 min = rt.localRectMin(), size = rt.size();
        text(t.text, o, color, [&](glm::vec2 q) {
            glm::vec3 p = m * glm::vec3(min.x + q.x, min.y + size.y - q.y, 1.0f);
            return glm::vec3(p.x, p.y, 0.0f);
        });
    }

    void worldSprites(Engine& engine, const Camera& cam) {
        std::vector<SpriteRenderer*> list;
        for (SpriteRenderer* s : detail::enabledList<SpriteRenderer>())
            if (belongsTo(*s, engine) &&
                (static_cast<unsigned>(cam.cullingMask) & (1u << static_cast<unsigned>(s->gameObject().layer()))))
                list.push_back(s);
        const glm::vec3 eye = cam.transform().position();
        std::stable_sort(list.begin(), list.end(), [&](SpriteRenderer* a, SpriteRenderer* b) {
            float da = glm::length(a->transform().position() - eye), db = glm::length(b->transform().position() - eye);
            if (std::abs(da - db) > 1e-4f) return da > db;
            return a->sortingOrder < b->sortingOrder;
        });
        for (SpriteRenderer* s : list) {
            const Sprite& sp = SpriteAtlas::instance().get(s->sprite);
            const glm::mat4& m = s->transform().localToWorld();
            glm::vec2 h = s->size * 0.5f;
            auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
            quad({at(-h.x, h.y), at(h.x, h.y), at(h.x, -h.y), at(-h.x, -h.y)}, spriteUv(sp.uvMin), spriteUv(sp.uvMax),
                 s->color.vec(), kUiSprite);
        }
    }

    void worldText(Engine& engine) {
        for (TextMesh* t : detail::enabledList<TextMesh>()) {
            if (!belongsTo(*t, engine) || t->text.empty() || !uiFont()) continue;
            Font::Layout o;
            o.size = t->characterSize * static_cast<float>(std::max(t->fontSize, 1)) / 10.0f;
            o.lineSpacing = t->lineSpacing;
            glm::vec2 extent{0.0f};
            font->layout(t->text, o, &extent);
            o.box = {extent.x, 0.0f};
            o.hAlign = static_cast<int>(t->alignment);
            const int a = std::clamp(static_cast<int>(t->anchor), 0, 8);
            const glm::vec2 origin{extent.x * 0.5f * static_cast<float>(a % 3),
                                   extent.y * 0.5f * static_cast<float>(a / 3)};
            const glm::mat4& m = t->transform().localToWorld();
            text(t->text, o, t->color.vec(),
                 [&](glm::vec2 q) { return glm::vec3(m * glm::vec4(q.x - origin.x, origin.y - q.y, 0.0f, 1.0f)); });
        }
    }

    // One upload for the whole batch, then one draw per run of sprites or of text, in order.
    void flushUi(const glm::mat4& matrix) {
        if (ui.empty()) return;
        for (const UiProgram* p : {&uiSprite, &uiText, &uiPlain}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->matrix, 1, GL_FALSE, glm::value_ptr(matrix));
            glUniform1i(p->atlas, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture());
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        if (ui.size() > uiCapacity) uiCapacity = std::max(ui.size(), uiCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)), ui.data());
        const UiProgram* current = nullptr;
        for (std::size_t i = 0; i < ui.size();) {
            const UiMode mode = ui[i].mode;
            std::size_t j = i + 3;
            while (j < ui.size() && ui[j].mode == mode) j += 3;
            const UiProgram* p = mode == kUiText ? &uiText : mode == kUiPlain ? &uiPlain : &uiSprite;
            if (p != current) glUseProgram(p->id);
            current = p;
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i), static_cast<GLsizei>(std::min(j, ui.size()) - i));
            ++stats->drawCalls;
            i = j;
        }
        glBindVertexArray(0);
        ui.clear();
    }

    void screenBox(float x, float y, float w, float h, glm::vec4 color) {
        quad({glm::vec3(x, y, 0), glm::vec3(x + w, y, 0), glm::vec3(x + w, y + h, 0), glm::vec3(x, y + h, 0)}, {0, 0},
             {0, 0}, color, kUiPlain);
    }

    void screenText(std::string_view s, float x, float y, float size, glm::vec4 color, int hAlign = 0,
                    float boxW = 0.0f) {
        Font::Layout o;
        o.size = size;
        o.hAlign = hAlign;
        o.box = {boxW, 0.0f};
        text(s, o, color, [&](glm::vec2 q) { return glm::vec3(x + q.x, y + q.y, 0.0f); });
    }

    void overlays(Engine& engine, int w, int h) {
        // The immediate-mode readout: labels get a dark drop shadow to read on anything.
        auto& cmds = gui::pending();
        for (const gui::Command& c : cmds) {
            if (c.kind == gui::Command::Kind::Box) {
                screenBox(c.x, c.y, c.width, c.height, c.color.vec());
            } else {
                screenText(c.text, c.x + 1.0f, c.y + 1.0f, c.size, {0, 0, 0, 0.7f * c.color.a});
                screenText(c.text, c.x, c.y, c.size, c.color.vec());
            }
        }
        cmds.clear();

        // A rewarded video "plays" over everything with its countdown.
        if (const auto* ad = engine.module<AdService>(); ad && ad->isPlayingVideo()) {
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            const float unit = std::min(fw, fh) / 720.0f;
            screenBox(0, 0, fw, fh, {0.02f, 0.02f, 0.05f, 0.92f});
            const Sprite& cam = SpriteAtlas::instance().get("video_camera");
            float s = 160.0f * unit;
            quad({glm::vec3(fw * 0.5f - s * 0.5f, fh * 0.5f - s, 0), glm::vec3(fw * 0.5f + s * 0.5f, fh * 0.5f - s, 0),
                  glm::vec3(fw * 0.5f + s * 0.5f, fh * 0.5f, 0), glm::vec3(fw * 0.5f - s * 0.5f, fh * 0.5f, 0)},
                 spriteUv(cam.uvMin), spriteUv(cam.uvMax), {1, 1, 1, 1}, kUiSprite);
            screenText("Video ad", 0.0f, fh * 0.5f + 10.0f * unit, 44.0f * unit, {1, 1, 1, 1}, 1, fw);
            int left = static_cast<int>(std::ceil(ad->videoSecondsLeft()));
            screenText("Reward in " + std::to_string(std::max(left, 0)) + " s", 0.0f, fh * 0.5f + 70.0f * unit,
                       30.0f * unit, {1.0f, 0.85f, 0.3f, 1.0f}, 1, fw);
        }
    }

    void widgets(Engine& engine) {
        UiModule* uiModule = engine.module<UiModule>();
        if (!uiModule) return;
        for (const UiDrawItem& item : uiModule->drawList()) {
            if (!item.rect || !item.rect->laidOut()) continue;
            if (item.image && item.image->isActiveAndEnabled()) image(*item.image, *item.rect);
            else if (item.text && item.text->isActiveAndEnabled()) label(*item.text, *item.rect);
        }
    }
};

float resolveRenderScale(float requested, const char* envValue) {
    auto inRange = [](float s) { return std::clamp(s, kMinRenderScale, 1.0f); };
    if (requested > 0.0f && std::isfinite(requested)) return inRange(requested);
    if (!envValue || !*envValue) return 1.0f;
    char* end = nullptr;
    const float s = std::strtof(envValue, &end);
    if (end == envValue || *end != '\0' || !std::isfinite(s) || s <= 0.0f) {
        logWarning(
            "graphics: PARKADE_RENDER_SCALE=\"{}\" is not a scale between {} and 1; drawing the world at full size",
            envValue, kMinRenderScale);
        return 1.0f;
    }
    if (s < kMinRenderScale || s > 1.0f)
        logWarning("graphics: PARKADE_RENDER_SCALE={} is outside {}..1; using {}", envValue, kMinRenderScale,
                   inRange(s));
    return inRange(s);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (impl_ && impl_->fbo) impl_->release();
}

bool Renderer::init(int width, int height, std::string* error, float renderScale) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    scale_ = std::isfinite(renderScale) ? std::clamp(renderScale, kMinRenderScale, 1.0f) : 1.0f;
    impl_->sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale_)));
    impl_->sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale_)));
    impl_->stats = &stats_;
    return impl_->init(width_, height_, error);
}

void Renderer::setDetail(float lodBias, float shadowDistance) {
    impl_->lodBias = std::isfinite(lodBias) ? std::max(lodBias, 0.1f) : 1.0f;
    impl_->shadowDistance = shadowDistance > 0.0f ? shadowDistance : std::numeric_limits<float>::max();
}

bool Renderer::setRenderScale(float renderScale) {
    const float s = std::isfinite(renderScale) ? std::clamp(renderScale, kMinRenderScale, 1.0f) : 1.0f;
    if (s == scale_ || !impl_->fbo) return true;
    scale_ = s;
    impl_->sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale_)));
    impl_->sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale_)));
    std::string error;
    if (impl_->remakeTargets(width_, height_, &error)) return true;
    logError("render scale {:.2f}: {}", s, error);
    return false;
}

void Renderer::renderFrame(Engine& engine, bool intoWindow) {
    stats_ = {};
    Impl& d = *impl_;
    const bool scaled = d.sceneFbo != 0;
    // Into the window: its own framebuffer (0) takes the world and the widgets, so no copy
    // of the picture follows; the world below full scale still goes through its target.
    const GLuint target = intoWindow ? 0 : d.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? d.sceneFbo : target);
    glViewport(0, 0, d.sceneW, d.sceneH);
    glDepthMask(GL_TRUE);
    stats_.sceneWidth = d.sceneW;
    stats_.sceneHeight = d.sceneH;

    std::vector<Camera*> cams = Camera::allCameras();
    // A camera that clears the whole screen hides every one drawn before it.
    std::size_t first = 0;
    for (std::size_t i = 0; i < cams.size(); ++i)
        if (cams[i]->clearFlags == CameraClear::SolidColor) first = i;
    if (cams.empty()) {
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
    }
    // The aspect is the framebuffer's: rounding the smaller target must not stretch the view.
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    for (std::size_t i = first; i < cams.size(); ++i) {
        d.drawCamera(engine, *cams[i], aspect);
        ++stats_.cameras;
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, d.sceneW, d.sceneH, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }
    glViewport(0, 0, width_, height_);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (d.overlayFbo && !intoWindow) glBindFramebuffer(GL_FRAMEBUFFER, d.overlayFbo);
    d.ui.clear();
    d.widgets(engine);
    d.overlays(engine, width_, height_);
    d.flushUi(glm::ortho(0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, -1.0f, 1.0f));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (++d.framesDrawn > 2 && !d.allUploaded) d.uploadReady();
}

bool Renderer::readPixels(ImageRGBA& out) const {
    out.resize(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(out.pixels.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.at(0, y), rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride);
    // The picture is opaque whatever the widgets blended into alpha.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

void Renderer::warmUp(int drawableWidth, int drawableHeight) const {
    blitToWindow(drawableWidth, drawableHeight);
    glFinish();
}

glm::vec4 Renderer::blitToWindow(int dw, int dh) const {
    float scale = std::min(static_cast<float>(dw) / static_cast<float>(width_),
                           static_cast<float>(dh) / static_cast<float>(height_));
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale)));
    int x = (dw - w) / 2, y = (dh - h) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    glBlitFramebuffer(0, 0, width_, height_, x, dh - y - h, x + w, dh - y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

} // namespace eng
