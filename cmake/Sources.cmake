# The game's sources by folder, for the native build and the web build alike.
file(GLOB SMILE_PLATFORM_SOURCES CONFIGURE_DEPENDS
  src/platform/api/*.cpp src/platform/engine/*.cpp src/platform/internal/*.cpp)
file(GLOB SMILE_PLATFORM_SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
# The game, one list per layer: the shared names, the play field, the ad listener, the level
# the front end and the level editor.
file(GLOB SMILE_NAMES_SOURCES CONFIGURE_DEPENDS src/game/*.cpp)
file(GLOB SMILE_PLAYFIELD_SOURCES CONFIGURE_DEPENDS src/playfield/*.cpp)
file(GLOB SMILE_ADS_SOURCES CONFIGURE_DEPENDS src/ads/*.cpp)
file(GLOB SMILE_LEVEL_SOURCES CONFIGURE_DEPENDS src/level/*.cpp)
file(GLOB SMILE_FRONTEND_SOURCES CONFIGURE_DEPENDS src/frontend/*.cpp)
file(GLOB SMILE_EDITOR_SOURCES CONFIGURE_DEPENDS src/editor/*.cpp)
set(SMILE_GAME_SOURCES ${SMILE_NAMES_SOURCES} ${SMILE_PLAYFIELD_SOURCES} ${SMILE_ADS_SOURCES}
    ${SMILE_LEVEL_SOURCES} ${SMILE_FRONTEND_SOURCES} ${SMILE_EDITOR_SOURCES})
# The app's pieces without an entry point; the program, the solver's helper and the web page
# each add their own.
file(GLOB SMILE_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER SMILE_APP_SOURCES EXCLUDE REGEX ".*/(main|QuietBox2dClock)\\.cpp$")
file(GLOB SMILE_SOLVER_SOURCES CONFIGURE_DEPENDS src/app/solver/*.cpp)
