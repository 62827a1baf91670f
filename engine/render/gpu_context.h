#pragma once
// An offscreen OpenGL context for rendering without a window: EGL on Mesa's
// surfaceless platform (no X server, no GPU needed), then EGL's default display,
// then a hidden SDL window when an X display is there (Xvfb). The renderer
// draws into an OffscreenTarget while the context is current.
#include <memory>
#include <string>

namespace tamburo {

class GpuContext {
public:
    // Makes a new OpenGL 3.3 core context current on this thread. nullptr, and
    // every attempt's failure in `why`, when no way works.
    static std::unique_ptr<GpuContext> create_offscreen(std::string& why);
    ~GpuContext();
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    // Makes this context current again (after another one was).
    bool make_current();
    // How the context was made and what drives it ("EGL surfaceless, llvmpipe ..., 4.5 (Core Profile) Mesa 22.3.6").
    const std::string& description() const { return description_; }

    struct Impl;  // how it was made (EGL or SDL)

private:
    explicit GpuContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string description_;
};

}  // namespace tamburo
