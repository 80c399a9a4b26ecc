# The web build: the game compiled to WebAssembly with emscripten, against the C libraries
# scripts/web/libs.sh builds from Debian's sources (SMILE_WEB_PREFIX). The art is drawn by a
# native build (SMILE_WEB_ART); tests, benchmarks and tools stay native.

set(SMILE_WEB_PREFIX "" CACHE PATH "Where scripts/web/libs.sh installed the web libraries")
set(SMILE_WEB_ART "" CACHE PATH "The asset folder of a native build (its art)")
set(SMILE_WEB_ICONS "" CACHE PATH "The application icons artgen --icons drew")
set(SMILE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "The game's font")
# The font for the letters DejaVu lacks (Japanese), opened at this path in the page too.
set(SMILE_WEB_WIDE_FONT "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf" CACHE FILEPATH "The fallback font")
if(NOT IS_DIRECTORY "${SMILE_WEB_PREFIX}/lib" OR NOT IS_DIRECTORY "${SMILE_WEB_ART}" OR NOT IS_DIRECTORY "${SMILE_WEB_ICONS}")
  message(FATAL_ERROR "the web build needs -DSMILE_WEB_PREFIX=<libraries>, -DSMILE_WEB_ART=<native assets> and -DSMILE_WEB_ICONS=<icons>: use scripts/web.sh")
endif()

# Inside the page's file system the data sits beside the program (SDL's base path is "/"), where
# an installed game looks first.
set(SMILE_WEB_ASSETS /assets)
set(SMILE_WEB_SCENES /scenes)
set(SMILE_WEB_LANG /lang)

include(cmake/Sources.cmake)
set(WEB_GAME_SOURCES ${SMILE_PLATFORM_SOURCES} ${SMILE_PLATFORM_SDL_SOURCES} ${SMILE_GAME_SOURCES})
list(SORT WEB_GAME_SOURCES)
# The app's pieces but its command line and the tools it starts.
set(WEB_APP_SOURCES ${SMILE_APP_SOURCES})
list(FILTER WEB_APP_SOURCES EXCLUDE REGEX ".*/(AppCommands|ContactSheet)\\.cpp$")
# The solver, for the editor's prover; its commands and its helper process stay native.
set(WEB_SOLVER_SOURCES ${SMILE_SOLVER_SOURCES})
list(FILTER WEB_SOLVER_SOURCES EXCLUDE REGEX ".*/.*Command\\.cpp$")
list(APPEND WEB_APP_SOURCES ${WEB_SOLVER_SOURCES})

include(cmake/StarTable.cmake)
add_executable(smileshot ${WEB_GAME_SOURCES} ${WEB_APP_SOURCES} src/app/web/WebMain.cpp src/app/web/WebProver.cpp ${SMILE_STAR_TABLE})
target_include_directories(smileshot PRIVATE src "${SMILE_WEB_PREFIX}/include" "${SMILE_WEB_PREFIX}/include/SDL2")
# The scene loader catches the JSON library's exceptions.
target_compile_options(smileshot PRIVATE -fexceptions)

set(WEB_LIBS SDL2_ttf SDL2_image SDL2_mixer freetype SDL2 box2d sqlite3 z)
set(WEB_LINK_LIBS)
foreach(lib ${WEB_LIBS})
  if(NOT EXISTS "${SMILE_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "the web libraries lack lib${lib}.a: run scripts/web.sh")
  endif()
  list(APPEND WEB_LINK_LIBS "${SMILE_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()
target_link_libraries(smileshot PRIVATE ${WEB_LINK_LIBS} idbfs.js)

# What the main menu and the first page of levels need is packaged with the program; the rest
# follows in a second package the page fetches once the menu is drawn.
find_program(SMILE_NODE NAMES node nodejs REQUIRED)
set(WEB_ART_FIRST "${CMAKE_BINARY_DIR}/art-first")
set(WEB_ART_SPLIT "${CMAKE_BINARY_DIR}/art-split.stamp")
set(WEB_MENU_SCENES Main_Menu levelSelection setting store loadLevels)
list(TRANSFORM WEB_MENU_SCENES PREPEND "${CMAKE_SOURCE_DIR}/scenes/")
list(TRANSFORM WEB_MENU_SCENES APPEND ".json")
add_custom_command(
  OUTPUT "${WEB_ART_SPLIT}"
  COMMAND "${SMILE_NODE}" "${CMAKE_SOURCE_DIR}/scripts/web/split-art.mjs" "${SMILE_WEB_ART}" "${CMAKE_SOURCE_DIR}/scenes"
          "${WEB_ART_FIRST}" "${CMAKE_BINARY_DIR}/art-levels" "${CMAKE_BINARY_DIR}/art-pages" "${CMAKE_BINARY_DIR}/art-words"
  COMMAND ${CMAKE_COMMAND} -E touch "${WEB_ART_SPLIT}"
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/split-art.mjs" "${SMILE_WEB_ART}/.stamp" ${WEB_MENU_SCENES}
  COMMENT "Splitting the web art: the menus' first")
add_custom_target(web_art_split DEPENDS "${WEB_ART_SPLIT}")
add_dependencies(smileshot web_art_split)
set_property(TARGET smileshot APPEND PROPERTY LINK_DEPENDS "${WEB_ART_SPLIT}" "${CMAKE_SOURCE_DIR}/web/pre.js")
# The fallback font is 4 MB; the page gets only the letters of the catalogues and the
# languages' own names (the settings' language button), a few hundred, with Japanese (the one
# language whose letters DejaVu lacks).
find_program(SMILE_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB WEB_CATALOGUES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/lang/*.po")
set(WEB_FONT_LETTERS "${CMAKE_BINARY_DIR}/font-letters.txt")
set(WEB_WIDE_FONT "${CMAKE_BINARY_DIR}/fonts/wide-subset.ttf")
add_custom_command(
  OUTPUT "${WEB_WIDE_FONT}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
  COMMAND ${CMAKE_COMMAND} -E cat ${WEB_CATALOGUES} "${CMAKE_SOURCE_DIR}/src/game/Language.cpp" > "${WEB_FONT_LETTERS}"
  COMMAND "${SMILE_PYFTSUBSET}" "${SMILE_WEB_WIDE_FONT}" "--text-file=${WEB_FONT_LETTERS}" "--output-file=${WEB_WIDE_FONT}"
          --layout-features=* --no-hinting --desubroutinize
  DEPENDS ${WEB_CATALOGUES} "${CMAKE_SOURCE_DIR}/src/game/Language.cpp" "${SMILE_WEB_WIDE_FONT}"
  COMMENT "Cutting the fallback font down to the catalogues' letters")
# The packages that follow: the levels' art and the later pages', and one per language with its
# catalogue and its pictures' copies (the page fetches its player's first).
set(WEB_LATER_OUTPUTS)
set(WEB_WORDS_PARTS)
foreach(catalogue ${WEB_CATALOGUES})
  get_filename_component(code "${catalogue}" NAME_WE)
  list(APPEND WEB_WORDS_PARTS "words-${code}")
endforeach()
foreach(part levels pages ${WEB_WORDS_PARTS})
  set(package "${CMAKE_BINARY_DIR}/smileshot-${part}")
  set(contents --preload "${CMAKE_BINARY_DIR}/art-${part}@${SMILE_WEB_ASSETS}")
  set(inputs "${WEB_ART_SPLIT}")
  if(part MATCHES "^words-(.+)$")
    set(code "${CMAKE_MATCH_1}")
    list(APPEND contents "${CMAKE_SOURCE_DIR}/lang/${code}.po@${SMILE_WEB_LANG}/${code}.po")
    list(APPEND inputs "${CMAKE_SOURCE_DIR}/lang/${code}.po")
    if(code STREQUAL "ja")
      list(APPEND contents "${WEB_WIDE_FONT}@${SMILE_WEB_WIDE_FONT}")
      list(APPEND inputs "${WEB_WIDE_FONT}")
    endif()
  endif()
  add_custom_command(
    OUTPUT "${package}.data" "${package}.js"
    COMMAND "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager" "${package}.data"
            ${contents} "--js-output=${package}.js" >/dev/null
    DEPENDS ${inputs}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMENT "Packaging the web art: ${part}")
  list(APPEND WEB_LATER_OUTPUTS "${package}.data" "${package}.js")
endforeach()
add_custom_target(web_later DEPENDS ${WEB_LATER_OUTPUTS})

target_link_options(smileshot PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  # The later packages' loaders, scripts of their own, reaches the file system through these.
  -sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','addRunDependency','removeRunDependency','FS_createPath','FS_createDataFile','FS_createPreloadedFile']
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  # SDL's audio code calls these page helpers by name.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${WEB_ART_FIRST}@${SMILE_WEB_ASSETS}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@${SMILE_WEB_SCENES}"
  "SHELL:--preload-file ${SMILE_WEB_FONT}@${SMILE_WEB_FONT}")
set_target_properties(smileshot PROPERTIES SUFFIX ".js")
# A link may leave the program as it was and change only its data package: each link is marked.
set(WEB_LINKED "${CMAKE_BINARY_DIR}/smileshot.linked")
add_custom_command(TARGET smileshot POST_BUILD COMMAND ${CMAKE_COMMAND} -E touch "${WEB_LINKED}" BYPRODUCTS "${WEB_LINKED}")

# What a server publishes, alone in site/ (the build folder beside it holds the build's own files).
set(WEB_SITE "${CMAKE_BINARY_DIR}/site")
add_custom_command(
  OUTPUT "${WEB_SITE}/index.html"
  COMMAND "${SMILE_NODE}" "${CMAKE_SOURCE_DIR}/scripts/web/site.mjs" "${CMAKE_BINARY_DIR}" "${SMILE_WEB_ICONS}" "${WEB_SITE}"
  DEPENDS smileshot web_later ${WEB_LATER_OUTPUTS} "${WEB_LINKED}"
          "${CMAKE_SOURCE_DIR}/scripts/web/site.mjs" "${CMAKE_SOURCE_DIR}/web/index.html"
          "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/prove.js" "${SMILE_WEB_ICONS}/512x512/apps/smileshot.png"
  COMMENT "Writing the site")
add_custom_target(site ALL DEPENDS "${WEB_SITE}/index.html")
