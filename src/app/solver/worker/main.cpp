// The solver's helper program: plays batches of candidate shots for the solver that started
// it, requests on standard input, replies on standard output (SolverWorker).

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/solver/ShotTrials.hpp"
#include "app/solver/SolverWorker.hpp"

// The game finds its scenes beside the program through SDL's base path, the one SDL call the
// helper makes. Answered here the same way (the program's folder, ending in a separator), the
// helper needs none of SDL's libraries, whose mappings would make every fork dearer.
extern "C" char* SDL_GetBasePath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return nullptr;
    std::string dir(path, static_cast<std::size_t>(n));
    dir.erase(dir.find_last_of('/') + 1);
    char* out = static_cast<char*>(std::malloc(dir.size() + 1));
    if (out) std::memcpy(out, dir.c_str(), dir.size() + 1);
    return out;
}

extern "C" void SDL_free(void* p) { std::free(p); }

int main() {
    return smile::SolverWorker::serve(STDIN_FILENO, STDOUT_FILENO,
                                      [](const std::string& level, std::uint64_t seed, int copy,
                                         const std::vector<smile::Shot>& earlier,
                                         const std::vector<smile::AimPixel>& aims) {
                                          std::string reply;
                                          smile::ShotTrials(level, seed, true).playForked(earlier, copy, aims, reply);
                                          return reply;
                                      });
}
