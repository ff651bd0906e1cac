# What the browser build needs before the layers are declared: the
# header-only JSON and command-line libraries (seen through a folder of their
# own, since the whole of /usr/include would shadow the toolchain's C library),
# GoogleTest built from Debian's sources, exceptions as wasm instructions, and
# node for running the tests.
set(DULCORA_WEB_DEPS ${CMAKE_BINARY_DIR}/web-deps/include)
file(MAKE_DIRECTORY ${DULCORA_WEB_DEPS})
foreach(dir nlohmann CLI)
  if(EXISTS /usr/include/${dir} AND NOT EXISTS ${DULCORA_WEB_DEPS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${DULCORA_WEB_DEPS}/${dir} SYMBOLIC)
  endif()
endforeach()
if(EXISTS ${DULCORA_WEB_DEPS}/nlohmann/json.hpp)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${DULCORA_WEB_DEPS})
endif()
if(EXISTS ${DULCORA_WEB_DEPS}/CLI/CLI.hpp)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${DULCORA_WEB_DEPS})
endif()

# Exceptions are used by the command-line parser, JSON and some tests; as wasm
# instructions they cost next to nothing when nothing throws.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# This toolchain's library has only the experimental coroutine header; the
# compiler's note that it is going away is not ours to act on.
add_compile_options(-Wno-deprecated-experimental-coroutine)

find_program(DULCORA_NODE NAMES node nodejs)
if(BUILD_TESTING AND NOT TARGET GTest::gtest AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t} AND NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endif()
