# Writes the table of star pickups per level, counted from the level scenes, as C++.
# Run as: cmake -DSCENES_DIR=... -DOUTPUT=... -P LevelStarPickups.cmake
# A pickup is an object carrying the Destroyer behaviour, in the level file or in a prefab it
# includes; an object of a prefab that the level names again is one object, counted once.

cmake_minimum_required(VERSION 3.19)

# Appends to NAMES_VAR the names of the objects in JSON_TEXT that carry a Destroyer.
function(pickup_names json_text names_var)
  set(names ${${names_var}})
  string(JSON count ERROR_VARIABLE err LENGTH "${json_text}" objects)
  if(err OR count EQUAL 0)
    set(${names_var} "${names}" PARENT_SCOPE)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON destroyer ERROR_VARIABLE missing GET "${json_text}" objects ${i} behaviours Destroyer)
    if(NOT missing)
      string(JSON name ERROR_VARIABLE unnamed GET "${json_text}" objects ${i} name)
      if(unnamed)
        set(name "#${i}")
      endif()
      list(APPEND names "${name}")
    endif()
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
endfunction()

set(entries "0")  # index 0: no level
foreach(k RANGE 0 99)
  string(LENGTH "${k}" digits)
  if(digits EQUAL 1)
    set(k "0${k}")
  endif()
  set(file "${SCENES_DIR}/level${k}.json")
  set(names "")
  if(EXISTS "${file}")
    file(READ "${file}" text)
    string(JSON prefab_count ERROR_VARIABLE no_prefabs LENGTH "${text}" prefabs)
    if(NOT no_prefabs AND prefab_count GREATER 0)
      math(EXPR last "${prefab_count} - 1")
      foreach(p RANGE ${last})
        string(JSON prefab GET "${text}" prefabs ${p})
        if(EXISTS "${SCENES_DIR}/prefabs/${prefab}.json")
          file(READ "${SCENES_DIR}/prefabs/${prefab}.json" prefab_text)
          pickup_names("${prefab_text}" names)
        endif()
      endforeach()
    endif()
    pickup_names("${text}" names)
    list(REMOVE_DUPLICATES names)
  endif()
  list(LENGTH names pickups)
  string(APPEND entries ", ${pickups}")
endforeach()

set(source "// Written at build time from scenes/level00.json .. level99.json.
#include \"game/LevelStars.hpp\"

namespace smile {

const std::array<int, kLastLevel + 1> kStarPickupsByLevel = {${entries}};

}  // namespace smile
")
# Unchanged text leaves the file alone, so nothing is rebuilt for it.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
