# The web build: Debian's emscripten, with the libraries scripts/web-libs.sh builds into a
# cached prefix (CMAKE_PREFIX_PATH). Included by the top-level CMakeLists.txt before the
# libraries are looked up; the game's code is the desktop's, with three differences kept here
# and in platform/web/: the shims for this libc++, the frame loop the browser paces (app/), and
# the page around the game (web/shell.html, web/pre.js).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/shims")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The libraries' static builds export "-static" targets; the code links the plain names.
find_package(SDL2 REQUIRED)
# SDL2_image decodes PNG with its built-in stb loader here, but its package file asks for
# libpng whenever PNG is on; an empty stand-in answers that.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# Debian's python3 with python3-fonttools (scripts/web-libs.sh installs it).
find_program(JISANG_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The two Nanum fonts cut to ASCII, every Hangul syllable and jamo (a nickname can be any), and
# every other character the assets and the code hold; preloaded where the desktop reads them.
set(JISANG_WEB_FONTS "${CMAKE_BINARY_DIR}/web-fonts")
file(GLOB_RECURSE JISANG_TEXT_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/assets/*.json" "${CMAKE_SOURCE_DIR}/engine/*.cpp" "${CMAKE_SOURCE_DIR}/engine/*.h"
  "${CMAKE_SOURCE_DIR}/game/*.cpp" "${CMAKE_SOURCE_DIR}/game/*.h" "${CMAKE_SOURCE_DIR}/content/*.cpp"
  "${CMAKE_SOURCE_DIR}/platform/*.cpp" "${CMAKE_SOURCE_DIR}/app/*.cpp")
add_custom_command(
  OUTPUT "${JISANG_WEB_FONTS}/NanumGothic.ttf" "${JISANG_WEB_FONTS}/NanumGothicBold.ttf"
  COMMAND "${JISANG_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/web/subset_fonts.py" "${CMAKE_SOURCE_DIR}" "${JISANG_WEB_FONTS}"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/subset_fonts.py" ${JISANG_TEXT_SOURCES}
  COMMENT "Cutting the Nanum fonts to the characters the game uses"
  VERBATIM)
add_custom_target(web_fonts DEPENDS "${JISANG_WEB_FONTS}/NanumGothic.ttf" "${JISANG_WEB_FONTS}/NanumGothicBold.ttf")

# Link settings of the game's binary (app/CMakeLists.txt calls this).
function(jisang_web_executable target)
  add_dependencies(${target} web_fonts)
  set(shell "${CMAKE_SOURCE_DIR}/web/shell.html")
  set(pre "${CMAKE_SOURCE_DIR}/web/pre.js")
  set(library "${CMAKE_SOURCE_DIR}/web/library.js")
  set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS "${shell};${pre};${library}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=5MB
    -sENVIRONMENT=web,node -sEXIT_RUNTIME=1 -sMINIFY_HTML=0
    -lidbfs.js -lnodefs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','NODEFS','callMain']"
    "-sEXPORTED_FUNCTIONS=['_main','_jisang_web_text','_jisang_web_text_wanted','_jisang_web_backspace','_jisang_web_fetch_done','_malloc','_free']"
    "SHELL:--shell-file ${shell}" "SHELL:--pre-js ${pre}" "SHELL:--js-library ${library}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${JISANG_WEB_FONTS}/NanumGothic.ttf@/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
    "SHELL:--preload-file ${JISANG_WEB_FONTS}/NanumGothicBold.ttf@/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf")
  # The connectivity probe asks the page's own origin for this file, which holds the marker.
  file(READ "${CMAKE_SOURCE_DIR}/assets/settings/Configuration.json" config)
  string(JSON marker GET "${config}" probeMarker)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/probe.txt" "${marker}\n")
endfunction()
