#pragma once
// Runs a piece of work on a copy of this process as it is now (fork), and hands back the bytes
// the work wrote. The copy starts from exactly this thread's memory, so a game built up here
// can be played on from the same frame again and again without replaying how it got there,
// and every copy plays exactly as the original would have.
//
// Only the calling thread lives on in the copy: the work must not wait for anything another
// thread holds (the solver's work only steps its own game). The copy ends with _exit, so
// nothing buffered in this process is written twice.

#include <functional>
#include <optional>
#include <string>

namespace smile {

class ForkedRun {
public:
    /// Whether this platform can copy a running process; without it callers replay instead.
    static bool available();
    /// The bytes `work` appended to its argument, or nothing when the copy could not be made or
    /// did not finish cleanly.
    static std::optional<std::string> run(const std::function<void(std::string& out)>& work);
};

}  // namespace smile
