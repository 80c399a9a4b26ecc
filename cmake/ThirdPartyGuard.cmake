# The libraries the platform wraps (SDL, Box2D, SQLite, JSON) are the platform's alone. Their
# include paths are private to it, but on a system install they sit in the compiler's own search
# path, where any file finds them. So the game's libraries search a folder of stand-ins first:
# one header of the same name for every header of those libraries, each an #error. A game file
# that includes one fails to compile, and the message says where to look instead.
#   smile_guard_third_party(TARGET) after the target is made.

set(SMILE_GUARD_DIR ${CMAKE_BINARY_DIR}/third-party-guard)

# Each library as (imported target, globs relative to one of its include folders).
set(guard_libraries
  "box2d::box2d|box2d/*.h"
  "nlohmann_json::nlohmann_json|nlohmann/*.hpp"
  "SQLite::SQLite3|sqlite3*.h"
  "SDL2::SDL2|SDL*.h"
  "SDL2::SDL2|../SDL2/*.h")
set(guard_count 0)
foreach(entry IN LISTS guard_libraries)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 pattern)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    continue()
  endif()
  foreach(dir IN LISTS dirs)
    get_filename_component(base "${dir}/${pattern}" DIRECTORY)
    get_filename_component(base "${base}" REALPATH)
    get_filename_component(glob_name "${pattern}" NAME)
    get_filename_component(prefix "${pattern}" DIRECTORY)
    string(REGEX REPLACE "^(\\.\\./)+" "" prefix "${prefix}")
    file(GLOB_RECURSE headers RELATIVE "${base}" "${base}/${glob_name}")
    foreach(header IN LISTS headers)
      if(prefix)
        set(header "${prefix}/${header}")
      endif()
      set(stand_in "${SMILE_GUARD_DIR}/${header}")
      if(NOT EXISTS "${stand_in}")
        file(WRITE "${stand_in}"
          "#error \"<${header}> belongs to the platform: game code sees SDL, Box2D, SQLite and JSON only through src/platform/api/\"\n")
      endif()
      math(EXPR guard_count "${guard_count} + 1")
    endforeach()
  endforeach()
endforeach()
if(guard_count EQUAL 0)
  message(WARNING "no third-party headers found to guard the game's libraries against")
endif()

function(smile_guard_third_party target)
  target_include_directories(${target} BEFORE PRIVATE ${SMILE_GUARD_DIR})
endfunction()
