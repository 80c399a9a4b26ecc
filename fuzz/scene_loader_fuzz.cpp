// libFuzzer target: scene-file text through the loader, and a scene that loads through a build
// and a short run (see FuzzInputs.hpp).

#include <cstddef>
#include <cstdint>

#include "FuzzInputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    smile::fuzz::runSceneInput({reinterpret_cast<const char*>(data), size});
    return 0;
}
