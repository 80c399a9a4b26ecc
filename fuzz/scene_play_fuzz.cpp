// libFuzzer target: a crafted scene loaded as a level and played from bytes, through pauses,
// panels, dialogs and restarts (see FuzzInputs.hpp).

#include <cstddef>
#include <cstdint>

#include "FuzzInputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    smile::fuzz::runScenePlayInput({reinterpret_cast<const char*>(data), size});
    return 0;
}
