# Keeps the layers apart: the game folders reach the platform only through its public headers
# and never a library's, and the platform never reaches the game.
#   cmake -DSRC=<src folder> -P layering.cmake
if(NOT SRC)
  message(FATAL_ERROR "layering: give -DSRC=<src folder>")
endif()

set(game_folders "^(playfield|level|frontend|ads)/")
# Libraries the game sees only through the platform, and the platform's own insides.
set(game_refuses "^(SDL|SDL2/|box2d/|sqlite3|nlohmann/|platform/internal/|platform/sdl/|app/)")
set(platform_folder "^platform/")
set(platform_refuses "^(playfield|level|frontend|ads|app)/")
# The public platform headers keep the internals out of everything that includes them.
set(public_header "^platform/[^/]+\\.hpp$")
set(public_refuses "^platform/internal/")

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.hpp" "${SRC}/*.cpp")
set(problems "")
foreach(file IN LISTS files)
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
    set(why "")
    if(file MATCHES "${game_folders}" AND included MATCHES "${game_refuses}")
      set(why "a game folder includes a library or platform-internal header")
    elseif(file MATCHES "${platform_folder}" AND included MATCHES "${platform_refuses}")
      set(why "the platform includes game code")
    elseif(file MATCHES "${public_header}" AND included MATCHES "${public_refuses}")
      set(why "a public platform header includes a platform-internal one")
    endif()
    if(why)
      string(APPEND problems "  src/${file}: #include ${included}: ${why}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "layering: includes across the layers:\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "layering: ${count} files keep to their layers")
