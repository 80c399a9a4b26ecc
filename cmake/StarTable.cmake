# Star pickups per level, counted from the level scenes whenever one of them changes: the
# generated source SMILE_STAR_TABLE belongs to the game's library.
file(GLOB LEVEL_SCENE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/level[0-9][0-9].json
     ${CMAKE_SOURCE_DIR}/scenes/prefabs/*.json)
set(SMILE_STAR_TABLE ${CMAKE_BINARY_DIR}/generated/LevelStarPickups.cpp)
add_custom_command(
  OUTPUT ${SMILE_STAR_TABLE}
  COMMAND ${CMAKE_COMMAND} -DSCENES_DIR=${CMAKE_SOURCE_DIR}/scenes -DOUTPUT=${SMILE_STAR_TABLE}
          -P ${CMAKE_SOURCE_DIR}/cmake/LevelStarPickups.cmake
  DEPENDS ${LEVEL_SCENE_FILES} ${CMAKE_SOURCE_DIR}/cmake/LevelStarPickups.cmake
  COMMENT "Counting star pickups per level")
