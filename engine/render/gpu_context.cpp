/*
 * Makes an OpenGL 3.3 core context without a visible window, trying three ways in turn and keeping
 * the first that works. Each way fills an Impl step by step, and the Impl's destructor releases
 * whatever was made, so a half-built attempt is cleaned up by being dropped. An attempt that
 * succeeds leaves its context current, which create_offscreen relies on when it reads the
 * renderer's name. Failures come back as text and are joined into one message.
 */
#include "engine/render/gpu_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/gl.h"

namespace tamburo {

// Holds either the EGL handles or the SDL ones. Null values mark what was not made, and both the
// destructor and current() go by them to choose their path.
struct GpuContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;  // a tiny pbuffer where surfaceless contexts are refused
    SDL_Window* window = nullptr;         // the hidden-window fallback
    SDL_GLContext sdl_context = nullptr;

    ~Impl() {
        if (display != EGL_NO_DISPLAY) {
            // Released first, since EGL puts off destroying a context or surface that is still
            // current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
            eglTerminate(display);
        }
        if (sdl_context) SDL_GL_DeleteContext(sdl_context);
        if (window) {
            SDL_DestroyWindow(window);
            // Pairs with the SDL_InitSubSystem call in hidden_window, and so happens only when a
            // window was made.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool current() {
        if (window) return SDL_GL_MakeCurrent(window, sdl_context) == 0;
        // surface stays EGL_NO_SURFACE when the context works without one, so this call serves
        // both EGL cases.
        return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
    }
};

namespace {

// eglGetError reports on the latest EGL call of this thread and resets the error, so this must run
// before any other EGL call.
std::string egl_error(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// Matches whole names in a space-separated list: EGL_KHR_image is not found in EGL_KHR_image_base.
// A null list, which eglQueryString returns on failure, counts as not having the extension.
bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// A 3.3 core context on an initialised display; current afterwards.
bool egl_context_on(GpuContext::Impl& impl, std::string& why) {
    EGLint major = 0, minor = 0;
    if (!eglInitialize(impl.display, &major, &minor)) return why = egl_error("eglInitialize"), false;
    // eglCreateContext makes a context for the API bound to the thread, and the default is OpenGL
    // ES.
    if (!eglBindAPI(EGL_OPENGL_API)) return why = egl_error("eglBindAPI(OpenGL)"), false;
    // The sizes are minimums. Pbuffer support is asked for up front, so the same config serves the
    // pbuffer fallback below.
    const EGLint config_attributes[] = {EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_ALPHA_SIZE,
                                        8,
                                        EGL_DEPTH_SIZE,
                                        24,
                                        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match no config, so count is checked as well.
    if (!eglChooseConfig(impl.display, config_attributes, &config, 1, &count) || count == 0)
        return why = egl_error("eglChooseConfig"), false;
    const EGLint context_attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    impl.context = eglCreateContext(impl.display, config, EGL_NO_CONTEXT, context_attributes);
    if (impl.context == EGL_NO_CONTEXT) return why = egl_error("eglCreateContext(3.3 core)"), false;
    if (has_extension(eglQueryString(impl.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") &&
        eglMakeCurrent(impl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl.context))
        return true;
    // The renderer draws into its own framebuffer; the pbuffer only makes the context current.
    const EGLint pbuffer_attributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    impl.surface = eglCreatePbufferSurface(impl.display, config, pbuffer_attributes);
    if (impl.surface == EGL_NO_SURFACE) return why = egl_error("eglCreatePbufferSurface"), false;
    if (!eglMakeCurrent(impl.display, impl.surface, impl.surface, impl.context))
        return why = egl_error("eglMakeCurrent"), false;
    return true;
}

std::unique_ptr<GpuContext::Impl> egl_surfaceless(std::string& why) {
    // EGL_NO_DISPLAY asks for the client extensions, which can be read before any display exists.
    // The name is checked before the function is looked up, because eglGetProcAddress may return a
    // pointer even for an unsupported function.
    if (!has_extension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        why = "no EGL_MESA_platform_surfaceless";
        return nullptr;
    }
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display) {
        why = "no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    auto impl = std::make_unique<GpuContext::Impl>();
    impl->display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (impl->display == EGL_NO_DISPLAY) {
        why = egl_error("eglGetPlatformDisplayEXT(surfaceless)");
        return nullptr;
    }
    if (!egl_context_on(*impl, why)) return nullptr;
    return impl;
}

std::unique_ptr<GpuContext::Impl> egl_default_display(std::string& why) {
    auto impl = std::make_unique<GpuContext::Impl>();
    impl->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (impl->display == EGL_NO_DISPLAY) {
        why = egl_error("eglGetDisplay(default)");
        return nullptr;
    }
    if (!egl_context_on(*impl, why)) return nullptr;
    return impl;
}

std::unique_ptr<GpuContext::Impl> hidden_window(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        why = "no X display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    auto impl = std::make_unique<GpuContext::Impl>();
    impl->window = SDL_CreateWindow("tamburo offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!impl->window) {
        why = std::string("SDL window: ") + SDL_GetError();
        // Without a window the destructor skips its SDL_QuitSubSystem, so the call is made here.
        // Once the window exists the destructor does it, as when the context fails just below.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    impl->sdl_context = SDL_GL_CreateContext(impl->window);
    if (!impl->sdl_context) {
        why = std::string("SDL GL context: ") + SDL_GetError();
        return nullptr;
    }
    return impl;
}

std::string gl_string(GLenum name) {
    const auto* s = glGetString(name);
    // glGetString returns null without a usable context, and a std::string must not be built from
    // null.
    return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

// impl must not be null, as make_current() uses it unchecked; create_offscreen calls this only
// after an attempt has succeeded.
GpuContext::GpuContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
GpuContext::~GpuContext() = default;

bool GpuContext::make_current() { return impl_->current(); }

std::unique_ptr<GpuContext> GpuContext::create_offscreen(std::string& why) {
    struct Way {
        const char* name;
        std::unique_ptr<Impl> (*make)(std::string&);
    };
    const Way ways[] = {{"EGL surfaceless", egl_surfaceless},
                        {"EGL default display", egl_default_display},
                        {"hidden SDL window", hidden_window}};
    why.clear();
    for (const auto& way : ways) {
        std::string failure;
        auto impl = way.make(failure);
        if (impl) {
            std::unique_ptr<GpuContext> ctx(new GpuContext(std::move(impl)));
            ctx->description_ = std::string(way.name) + ", " + gl_string(GL_RENDERER) + ", " + gl_string(GL_VERSION);
            return ctx;
        }
        // Two failures read as "EGL surfaceless: ...; EGL default display: ...". The text stays in
        // why even when a later way succeeds, so success is told by the returned pointer and not
        // by an empty why.
        why += std::string(why.empty() ? "" : "; ") + way.name + ": " + failure;
    }
    return nullptr;
}

}  // namespace tamburo
