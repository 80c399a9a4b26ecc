// Pictures made on several threads as a process's first use of SDL must not spoil what SDL
// believes of the processor: it once lost SSE2 that way, and the music found no converters.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/PictureReader.hpp"
#include "platform/sdl/SdlPtr.hpp"

extern char** environ;

namespace smile {
namespace {

constexpr const char* kChildVariable = "SMILE_CPU_FEATURES_CHILD";
constexpr int kChildren = 24;
constexpr std::size_t kSurfaces = 64;

TEST(SdlCpuFeatures, SurfacesMadeOnManyThreadsFirstLeaveSdlSeeingTheProcessorsFeatures) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "checks SSE2, which every x86-64 processor has";
#else
    if (std::getenv(kChildVariable)) {
        // A fresh process: these threads are the first to ask SDL anything.
        inParallel(kSurfaces, [](std::size_t) {
            SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        });
        ASSERT_TRUE(SDL_HasSSE2());
        return;
    }
    setenv(kChildVariable, "1", 1);
    int failed = 0;
    for (int i = 0; i < kChildren; ++i) {
        std::string self = "/proc/self/exe", filter = "--gtest_filter=SdlCpuFeatures.*";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    unsetenv(kChildVariable);
    EXPECT_EQ(failed, 0) << "of " << kChildren << " fresh processes";
#endif
}

}  // namespace
}  // namespace smile
