// libFuzzer target: headless script text through the parser, and a script that parses through a
// bounded run against the sandbox scene (see FuzzInputs.hpp).

#include <cstddef>
#include <cstdint>

#include "FuzzInputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    smile::fuzz::runScriptInput({reinterpret_cast<const char*>(data), size});
    return 0;
}
