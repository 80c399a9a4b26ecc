#pragma once
// Which OpenGL the window would draw with, asked of a fresh copy of this program: making an
// OpenGL context loads the whole driver (on a processor rasteriser, some seventy megabytes that
// stay mapped after the context is gone), so the game itself never makes one just to look.
//
// main() turns the probe on and answers it; other programs (tests, benchmarks) leave it off.

#include <optional>
#include <string>

namespace smile::glProbe {

/// The argument main() is started again with to answer.
inline constexpr const char* kArgument = "--probe-opengl-renderer";

/// Lets probe() start this executable again with kArgument.
void enable();
/// When argv asks for the probe: prints the OpenGL renderer string and returns the exit status.
std::optional<int> answerIfAsked(int argc, char** argv);
/// The question put to the copy, started on construction so the window opens meanwhile.
class Probe {
public:
    Probe();
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    /// The OpenGL renderer string (GL_RENDERER) a new window gets; nullopt when the probe is
    /// off, or the copy failed or took too long. Waits for the copy the first time. Without a
    /// graphics device on the machine no copy is asked: the answer names a software rasteriser.
    const std::optional<std::string>& answer();
    /// The answer when it is known without waiting (the probe off, or no graphics device);
    /// nullptr while the copy is still to be heard.
    const std::optional<std::string>* answerIfKnown() const { return pid_ < 0 ? &answer_ : nullptr; }

private:
    int pid_ = -1;
    int out_ = -1;
    std::optional<std::string> answer_;
};

}  // namespace smile::glProbe
