// libFuzzer target: the whole game played from bytes, starting in a menu, a level or a playfield
// fixture (see FuzzInputs.hpp).

#include <cstddef>
#include <cstdint>

#include "FuzzInputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    smile::fuzz::runGameInput({reinterpret_cast<const char*>(data), size});
    return 0;
}
