# The tables counted from the level files whenever one of them changes, generated sources of the
# game's libraries: the star pickups per level, from the level scenes (SMILE_PICKUP_TABLE, the
# shared names'), and the shipped solutions' shots per level, from scenes/solutions/
# (SMILE_SOLUTION_TABLE, the level's); SMILE_STAR_TABLE is both.
file(GLOB LEVEL_SCENE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/level[0-9][0-9].json
     ${CMAKE_SOURCE_DIR}/scenes/prefabs/*.json)
set(SMILE_PICKUP_TABLE ${CMAKE_BINARY_DIR}/generated/LevelStarPickups.cpp)
add_custom_command(
  OUTPUT ${SMILE_PICKUP_TABLE}
  COMMAND ${CMAKE_COMMAND} -DSCENES_DIR=${CMAKE_SOURCE_DIR}/scenes -DOUTPUT=${SMILE_PICKUP_TABLE}
          -P ${CMAKE_SOURCE_DIR}/cmake/LevelStarPickups.cmake
  DEPENDS ${LEVEL_SCENE_FILES} ${CMAKE_SOURCE_DIR}/cmake/LevelStarPickups.cmake
  COMMENT "Counting star pickups per level")

file(GLOB LEVEL_SOLUTION_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/solutions/level[0-9][0-9].txt)
set(SMILE_SOLUTION_TABLE ${CMAKE_BINARY_DIR}/generated/LevelSolutionShots.cpp)
add_custom_command(
  OUTPUT ${SMILE_SOLUTION_TABLE}
  COMMAND ${CMAKE_COMMAND} -DSOLUTIONS_DIR=${CMAKE_SOURCE_DIR}/scenes/solutions -DOUTPUT=${SMILE_SOLUTION_TABLE}
          -P ${CMAKE_SOURCE_DIR}/cmake/LevelSolutionShots.cmake
  DEPENDS ${LEVEL_SOLUTION_FILES} ${CMAKE_SOURCE_DIR}/cmake/LevelSolutionShots.cmake
  COMMENT "Reading the shipped solutions' shots per level")

set(SMILE_STAR_TABLE ${SMILE_PICKUP_TABLE} ${SMILE_SOLUTION_TABLE})
