# The browser build (emscripten): the libraries come from the prefix scripts/web.sh builds from
# Debian's source packages (DRILL_WEB_PREFIX), as plain imported targets under the names the
# desktop's find_package() calls give; nothing is looked up on the host.
if(NOT DRILL_WEB_PREFIX)
    message(FATAL_ERROR "The browser build needs -DDRILL_WEB_PREFIX=<the libraries' folder>; "
                        "build it with scripts/web.sh")
endif()
set(web_include ${DRILL_WEB_PREFIX}/include)
set(web_lib ${DRILL_WEB_PREFIX}/lib)

# Exceptions (the game reports bad input by throwing): WebAssembly's own by default; "js" for
# the JavaScript-based ones, which wrap every call that may unwind in a round trip through
# JavaScript (2-2.5 ms of a dig's restart frame, a share of every frame). No emscripten ports.
# libc++ 14 has coroutines only under std::experimental (engine/core/Routine.h brings them
# in), which clang 14 warns about at every coroutine.
set(DRILL_WEB_EXCEPTIONS "wasm" CACHE STRING "The browser build's exceptions: wasm or js")
if(DRILL_WEB_EXCEPTIONS STREQUAL "wasm")
    set(web_exceptions -fwasm-exceptions)
else()
    set(web_exceptions -fexceptions)
endif()
add_compile_options(${web_exceptions} -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine)
add_link_options(${web_exceptions} -sUSE_SDL=0)

function(drill_web_library name)  # drill_web_library(NAME [LIB file ...] [INCLUDE dir ...])
    cmake_parse_arguments(L "" "" "LIB;INCLUDE;DEFINE" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(libs)
    foreach(l ${L_LIB})
        list(APPEND libs ${web_lib}/lib${l}.a)
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDE}"
        INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_COMPILE_DEFINITIONS "${L_DEFINE}")
endfunction()

drill_web_library(glm::glm INCLUDE ${web_include})
drill_web_library(fmt::fmt INCLUDE ${web_include} DEFINE FMT_HEADER_ONLY=1)
drill_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_include})
drill_web_library(CLI11::CLI11 INCLUDE ${web_include})
drill_web_library(SQLite::SQLite3 LIB sqlite3 INCLUDE ${web_include})
drill_web_library(SDL2::SDL2 LIB SDL2 INCLUDE ${web_include}/SDL2)
drill_web_library(OpenGL::GL)
drill_web_library(PkgConfig::IMGUI LIB imgui INCLUDE ${web_include}/imgui)
drill_web_library(PkgConfig::STB LIB stb INCLUDE ${web_include}/stb)
set(BULLET_INCLUDE_DIRS ${web_include}/bullet)
set(BULLET_LIBRARIES ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
    ${web_lib}/libLinearMath.a)

# drill_web_executable(TARGET PAGE|NODE): the game's link for the browser (a page with the
# packed designer files and font, saves in IndexedDB) or for Node (no window: the real file
# system, for the headless runs and the bot).
function(drill_web_executable target kind)
    set(common -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=64MB
        "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']")
    if(kind STREQUAL "PAGE")
        set(page ${CMAKE_SOURCE_DIR}/web/drill.html)
        set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
        target_link_options(${target} PRIVATE ${common} -sENVIRONMENT=web -sUSE_WEBGL2=1
            -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sMINIFY_HTML=0 -lidbfs.js
            # Two helpers SDL's audio calls from its inline JavaScript (web/sdl-audio-deps.js).
            "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/sdl-audio-deps.js"
            "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['drill_sdl_audio_deps']"
            "SHELL:--shell-file ${page}"
            "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
            "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenarios@/scenarios"
            "SHELL:--preload-file ${font}@${font}")
        set_target_properties(${target} PROPERTIES SUFFIX ".html"
            LINK_DEPENDS "${page};${CMAKE_SOURCE_DIR}/web/sdl-audio-deps.js")
    else()
        target_link_options(${target} PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1)
        set_target_properties(${target} PROPERTIES SUFFIX ".js")
    endif()
endfunction()
