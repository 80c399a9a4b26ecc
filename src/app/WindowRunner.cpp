#include "app/WindowRunner.hpp"

#include <iostream>

namespace smile {

int runWindow(const WindowOptions&) {
    std::cerr << "window mode is not linked into this build yet\n";
    return 1;
}

}  // namespace smile
