// smileshot: the game in a window, a headless script runner, and the level tools.

#include <cstdio>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/AppCommands.hpp"

int main(int argc, char** argv) { return smile::runApp(argc, argv); }
