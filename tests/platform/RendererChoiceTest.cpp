// Which OpenGL renderer strings the window takes for a processor rasteriser, and so draws with
// SDL's software renderer instead.

#include <gtest/gtest.h>

#include "platform/sdl/Window.hpp"

namespace {

using smile::isSoftwareRasteriser;

TEST(RendererChoice, ProcessorRasterisersAreToldFromGpus) {
    struct Case {
        const char* renderer;
        bool onProcessor;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"LLVMPIPE (LLVM 12.0.0, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSoftwareRasteriser(c.renderer), c.onProcessor) << c.renderer;
}

}  // namespace
