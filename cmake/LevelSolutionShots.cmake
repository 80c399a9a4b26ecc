# Writes the shipped solutions' shots per level as C++: the aim pixel (at 1280x720) of every
# release, in order. A level's par is the number of its shots.
# Run as: cmake -DSOLUTIONS_DIR=... -DOUTPUT=... -P LevelSolutionShots.cmake

cmake_minimum_required(VERSION 3.19)

set(shots "")
set(firsts "0")  # index 0: no level
set(count 0)
foreach(k RANGE 0 99)
  string(LENGTH "${k}" digits)
  if(digits EQUAL 1)
    set(k "0${k}")
  endif()
  string(APPEND firsts ", ${count}")
  set(file "${SOLUTIONS_DIR}/level${k}.txt")
  if(EXISTS "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*(move|release)")
    # A release before any move is aimed where the pointer starts, the screen's corner.
    set(x "0")
    set(y "0")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*move[ \t]+(-?[0-9]+(\\.[0-9]+)?)[ \t]+(-?[0-9]+(\\.[0-9]+)?)")
        set(x "${CMAKE_MATCH_1}")
        set(y "${CMAKE_MATCH_3}")
      elseif(line MATCHES "^[ \t]*release")
        string(APPEND shots "{${x}, ${y}}, ")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
  endif()
endforeach()
string(APPEND firsts ", ${count}")

set(source "// Written at build time from scenes/solutions/level00.txt .. level99.txt.
#include \"level/LevelSolutions.hpp\"

namespace smile {

namespace {
// The last entry only keeps the array from being empty.
constexpr SolutionShot kShots[] = {${shots}{0.0f, 0.0f}};
}  // namespace

const std::span<const SolutionShot> kSolutionShots{kShots, ${count}};
const std::array<int, kLastLevel + 2> kFirstSolutionShot = {${firsts}};

}  // namespace smile
")
# Unchanged text leaves the file alone, so nothing is rebuilt for it.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
