# The web build: the game compiled to WebAssembly with emscripten, against the C libraries
# scripts/web/libs.sh builds from Debian's sources (SMILE_WEB_PREFIX). The art is drawn by a
# native build (SMILE_WEB_ART); tests, benchmarks and tools stay native.

set(SMILE_WEB_PREFIX "" CACHE PATH "Where scripts/web/libs.sh installed the web libraries")
set(SMILE_WEB_ART "" CACHE PATH "The asset folder of a native build (its art)")
set(SMILE_WEB_ICONS "" CACHE PATH "The application icons artgen --icons drew")
set(SMILE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "The game's font")
if(NOT IS_DIRECTORY "${SMILE_WEB_PREFIX}/lib" OR NOT IS_DIRECTORY "${SMILE_WEB_ART}" OR NOT IS_DIRECTORY "${SMILE_WEB_ICONS}")
  message(FATAL_ERROR "the web build needs -DSMILE_WEB_PREFIX=<libraries>, -DSMILE_WEB_ART=<native assets> and -DSMILE_WEB_ICONS=<icons>: use scripts/web.sh")
endif()

# Inside the page's file system the data sits beside the program (SDL's base path is "/"), where
# an installed game looks first.
set(SMILE_WEB_ASSETS /assets)
set(SMILE_WEB_SCENES /scenes)

include(cmake/Sources.cmake)
set(WEB_GAME_SOURCES ${SMILE_PLATFORM_SOURCES} ${SMILE_PLATFORM_SDL_SOURCES} ${SMILE_GAME_SOURCES})
list(SORT WEB_GAME_SOURCES)
# The app's pieces but its command line and the tools it starts.
set(WEB_APP_SOURCES ${SMILE_APP_SOURCES})
list(FILTER WEB_APP_SOURCES EXCLUDE REGEX ".*/(AppCommands|ContactSheet)\\.cpp$")

include(cmake/StarTable.cmake)
add_executable(smileshot ${WEB_GAME_SOURCES} ${WEB_APP_SOURCES} src/app/web/WebMain.cpp ${SMILE_STAR_TABLE})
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

target_link_options(smileshot PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString'] -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  # SDL's audio code calls these page helpers by name.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${SMILE_WEB_ART}@${SMILE_WEB_ASSETS}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@${SMILE_WEB_SCENES}"
  "SHELL:--preload-file ${SMILE_WEB_FONT}@${SMILE_WEB_FONT}")
set_target_properties(smileshot PROPERTIES SUFFIX ".js")

# What a server publishes, alone in site/ (the build folder beside it holds the build's own files).
find_program(SMILE_NODE NAMES node nodejs REQUIRED)
set(WEB_SITE "${CMAKE_BINARY_DIR}/site")
add_custom_command(
  OUTPUT "${WEB_SITE}/index.html"
  COMMAND "${SMILE_NODE}" "${CMAKE_SOURCE_DIR}/scripts/web/site.mjs" "${CMAKE_BINARY_DIR}" "${SMILE_WEB_ICONS}" "${WEB_SITE}"
  DEPENDS smileshot "${CMAKE_SOURCE_DIR}/scripts/web/site.mjs" "${CMAKE_SOURCE_DIR}/web/index.html"
          "${CMAKE_SOURCE_DIR}/web/sw.js" "${SMILE_WEB_ICONS}/512x512/apps/smileshot.png"
  COMMENT "Writing the site")
add_custom_target(site ALL DEPENDS "${WEB_SITE}/index.html")
