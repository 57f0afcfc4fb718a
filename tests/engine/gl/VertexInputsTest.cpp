// Every program the renderer keeps reads the same six vertex inputs (locations 0-5, those of
// the meshes' stage), whatever arrays its draws give: a software renderer under a browser's
// WebGL picks its vertex code by the formats of the inputs a draw leaves out too, which stay
// as an earlier draw left them, and compiled new code in the middle of a dig whenever the
// order of draws brought a new combination. Off-screen, skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gl/Gl.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "tests/support/OffscreenGl.h"

namespace {

TEST(VertexInputs, EveryProgramKeptReadsTheMeshesSixInputs) {
    SKIP_WITHOUT_OFFSCREEN_GL();
    engine::Engine engine;
    // A look with a cached stage, so that its cached stage and its whole drawing are built too.
    engine::Look look;
    look.name = "cached";
    look.cached = "in vec3 vLocal;\nvoid main() { fragColor = vec4(vLocal, 1.0); }\n";
    look.fragment = "out vec4 fragColor;\nvoid main() { fragColor = lookCache(vLocal.xy); }\n";
    engine::Looks::of(engine).add(look);
    engine.registerScene(
        0, [](engine::Scene& s) { s.createObject("camera").addComponent<engine::Camera>(); });
    engine.loadSceneNow(0);
    engine::WindowOptions options;
    options.width = options.height = 32;
    options.vsync = false;
    options.holdFrameRate = false;
    options.multisample = 0;
    // The programs as the window left them after its first frame.
    struct Program {
        GLuint id;
        std::set<GLint> locations;
    };
    std::vector<Program> programs;
    options.afterFrame = [&programs] {
        if (!programs.empty()) return true;
        for (GLuint id = 1; id < 4096; ++id) {
            if (!glIsProgram(id)) continue;
            GLint linked = GL_FALSE, count = 0;
            glGetProgramiv(id, GL_LINK_STATUS, &linked);
            if (linked != GL_TRUE) continue;
            glGetProgramiv(id, GL_ACTIVE_ATTRIBUTES, &count);
            Program p{id, {}};
            for (GLint i = 0; i < count; ++i) {
                char name[128];
                GLint size = 0;
                GLenum type = 0;
                glGetActiveAttrib(id, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type,
                                  name);
                // gl_VertexID and the like have no location.
                if (const GLint at = glGetAttribLocation(id, name); at >= 0) p.locations.insert(at);
            }
            programs.push_back(p);
        }
        return true;
    };
    std::string error;
    auto window = engine::Window::open(engine, options, error);
    ASSERT_TRUE(window) << error;
    ASSERT_TRUE(window->step());
    // The plain look, the cached look (its frame stage, cached stage and whole drawing), the
    // sky, the particles and the widgets.
    EXPECT_GE(programs.size(), 6u);
    const std::set<GLint> six{0, 1, 2, 3, 4, 5};
    for (const Program& p : programs) {
        std::string read;
        for (GLint at : p.locations) read.append(" ").append(std::to_string(at));
        EXPECT_EQ(p.locations, six) << "program " << p.id << " reads the inputs at" << read;
    }
}

}  // namespace
