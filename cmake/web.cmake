# The libraries of the browser build (included from the top-level CMakeLists.txt when
# the toolchain is Emscripten). SDL2, Bullet and SQLite are built for WebAssembly from
# Debian's source packages by tools/web.sh into build/web-deps/prefix, which the `web`
# preset puts on CMAKE_FIND_ROOT_PATH; the header-only libraries are Debian's own
# headers, linked into that prefix so that no host header path reaches the compiler.
set(SF_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the browser")
if(NOT EXISTS "${SF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${SF_WEB_DEPS}: build with `bash tools/web.sh --build`")
endif()

# Exceptions are caught (scene files are refused through them); no threads, so the page
# needs no cross-origin isolation.
add_compile_options(-fexceptions)
# Its libc++ keeps the coroutine types under experimental/ (see platform/core/sequence.hpp).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
find_package(Bullet REQUIRED MODULE)

add_library(sf_web_headers INTERFACE)
target_include_directories(sf_web_headers SYSTEM INTERFACE "${SF_WEB_DEPS}/include")
add_library(glm::glm ALIAS sf_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS sf_web_headers)
# Debian's libstb is a native shared library: the browser compiles the two parts we use.
add_library(sf_web_stb STATIC "${PROJECT_SOURCE_DIR}/platform/web/stb.c")
target_link_libraries(sf_web_stb PUBLIC sf_web_headers)
target_include_directories(sf_web_stb SYSTEM PUBLIC "${SF_WEB_DEPS}/include/stb")
add_library(PkgConfig::STB ALIAS sf_web_stb)
# WebGL 2 comes with the linker's -sMAX_WEBGL_VERSION=2 (app/CMakeLists.txt).
add_library(sf_web_gl INTERFACE)
add_library(PkgConfig::EPOXY ALIAS sf_web_gl)
