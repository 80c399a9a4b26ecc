# The game's sources by folder, for the native build and the web build alike.
file(GLOB SMILE_PLATFORM_SOURCES CONFIGURE_DEPENDS
  src/platform/api/*.cpp src/platform/engine/*.cpp src/platform/internal/*.cpp)
file(GLOB SMILE_PLATFORM_SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
file(GLOB SMILE_GAME_SOURCES CONFIGURE_DEPENDS
  src/game/*.cpp src/playfield/*.cpp src/level/*.cpp src/frontend/*.cpp src/ads/*.cpp)
# The app's pieces without an entry point; the program, the solver's helper and the web page
# each add their own.
file(GLOB SMILE_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER SMILE_APP_SOURCES EXCLUDE REGEX ".*/(main|QuietBox2dClock)\\.cpp$")
file(GLOB SMILE_SOLVER_SOURCES CONFIGURE_DEPENDS src/app/solver/*.cpp)
