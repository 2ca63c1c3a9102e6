# The platform's own backends live in folders named after it: desktop/ for the
# desktop program, web/ for the browser build. Each build leaves out the other's.
if(EMSCRIPTEN)
  set(NC_OTHER_PLATFORM desktop)
else()
  set(NC_OTHER_PLATFORM web)
endif()

# One static library per engine folder; sources are picked up by glob so a new
# file needs no build edit. A folder with no sources yet is an interface target.
function(nc_library name)
  set(_srcs "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(FILTER _found EXCLUDE REGEX "(^|/)${NC_OTHER_PLATFORM}/")
    list(TRANSFORM _found PREPEND ${CMAKE_SOURCE_DIR}/src/)
    list(APPEND _srcs ${_found})
  endforeach()
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
  endif()
endfunction()

function(nc_link name)
  get_target_property(_type ${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# One test executable per folder of tests/, registered with CTest.
function(nc_tests name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "NC_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# -DNC_SANITIZE=ON: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target, stopping at the first report (make test-sanitize).
option(NC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
