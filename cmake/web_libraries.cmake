# The libraries of the browser build, under the names the native build finds
# them by (SQLite::SQLite3, PkgConfig::BULLET, ...). scripts/web builds them
# with emscripten from Debian's source packages, each into its own prefix,
# and passes the prefixes in TAMBURO_WEB_PREFIXES. The header-only libraries
# (nlohmann/json, stb, GLM) are the host's Debian headers, seen through a
# folder of links so that no other host header reaches the wasm compiler.
set(TAMBURO_WEB_PREFIXES "" CACHE STRING "The prefixes of the libraries built for the browser (scripts/web)")
set(TAMBURO_HOST_INCLUDE /usr/include CACHE PATH "Where the host's header-only libraries are")

# CMake's Emscripten platform does not define whole-archive linking; wasm-ld has it.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The game's code throws and catches (malformed content is an error, not a
# crash): exceptions on, which emscripten leaves off by default. The shims of
# app/web/include (the GL header, <coroutine>, <source_location>) come before the system's.
# A sequence that hands over to the next one (symmetric transfer) is a tail
# call: WebAssembly's tail calls (every current browser has them) are on too,
# for those only. clang 14 also turns ordinary calls in tail position into
# tail calls, even when they pass a struct by value in the caller's frame,
# which that frame's end then overwrites (ray casts found nothing): off.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/include)

function(tamburo_web_find out file)
  foreach(prefix IN LISTS TAMBURO_WEB_PREFIXES)
    if(EXISTS ${prefix}/${file})
      set(${out} ${prefix} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${file} is in none of TAMBURO_WEB_PREFIXES (${TAMBURO_WEB_PREFIXES}): run scripts/web")
endfunction()

tamburo_web_find(_sqlite lib/libsqlite3.a)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE ${_sqlite}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${_sqlite}/lib/libsqlite3.a)

tamburo_web_find(_bullet lib/libLinearMath.a)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${_bullet}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${_bullet}/lib/libBulletDynamics.a ${_bullet}/lib/libBulletCollision.a ${_bullet}/lib/libLinearMath.a)

tamburo_web_find(_sdl2 lib/libSDL2.a)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${_sdl2}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${_sdl2}/lib/libSDL2.a)

tamburo_web_find(_imgui lib/libimgui.a)
add_library(PkgConfig::IMGUI INTERFACE IMPORTED)
target_include_directories(PkgConfig::IMGUI INTERFACE ${_imgui}/include/imgui)
target_link_libraries(PkgConfig::IMGUI INTERFACE ${_imgui}/lib/libimgui.a SDL2::SDL2)

set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir nlohmann stb glm)
  if(NOT EXISTS ${TAMBURO_HOST_INCLUDE}/${dir})
    message(FATAL_ERROR "${TAMBURO_HOST_INCLUDE}/${dir} is missing (scripts/web installs the Debian package)")
  endif()
  file(MAKE_DIRECTORY ${_host_headers}/${dir})
  file(REMOVE_RECURSE ${_host_headers}/${dir})
  file(CREATE_LINK ${TAMBURO_HOST_INCLUDE}/${dir} ${_host_headers}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_host_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE ${_host_headers})
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB INTERFACE ${_host_headers}/stb)
