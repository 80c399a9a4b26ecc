# A wrong include is a compile error. Each game library searches folders of stand-ins before the
# real headers: one header of the same name, an #error, for every header it must not see. A game
# file that includes one fails to compile, and the message says why.
#   - The libraries the platform wraps (SDL, Box2D, SQLite, JSON) are the platform's alone. Their
#     include paths are private to it, but on a system install they sit in the compiler's own
#     search path, where any file would find them.
#   - A layer sees its own folder, the folders below it and the platform's api/; every other
#     header of src/ (the engine's side, the app, the layers above or beside) is stood in for.
#   smile_guard_layer(TARGET FOLDER [FOLDERS BELOW...]) after the target is made.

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

# The project's own headers, read again when one is added or removed.
file(GLOB_RECURSE guard_own_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*.hpp)
set(SMILE_LAYER_GUARD_DIR ${CMAKE_BINARY_DIR}/layer-guard)
file(REMOVE_RECURSE ${SMILE_LAYER_GUARD_DIR})

function(smile_guard_layer target folder)
  set(seen ${folder} ${ARGN} platform/api)
  string(REPLACE ";" "/, " below "${ARGN}")
  if(below)
    set(below "${below}/ and ")
  endif()
  set(dir ${SMILE_LAYER_GUARD_DIR}/${folder})
  foreach(header IN LISTS guard_own_headers)
    set(visible FALSE)
    foreach(s IN LISTS seen)
      string(FIND "${header}" "${s}/" at)
      if(at EQUAL 0)
        set(visible TRUE)
      endif()
    endforeach()
    if(NOT visible)
      file(WRITE ${dir}/${header}
        "#error \"${header} is not for ${folder}/, which sees only ${below}platform/api/ (the layers: README, Developing)\"\n")
    endif()
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${dir} ${SMILE_GUARD_DIR})
endfunction()
