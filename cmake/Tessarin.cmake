# Helpers shared by the application folders and the tests.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Precompiled Qt headers for a target that uses Qt. One target compiles the
# header once and every other target reuses it: a header per target cost a
# compile and about 140 MB of disk each.
function(tessarin_qt_pch target)
  if(NOT TARGET tessarin_pch)
    set(_src ${CMAKE_BINARY_DIR}/pch/tessarin_pch.cpp)
    file(CONFIGURE OUTPUT ${_src} CONTENT "// Holds the shared precompiled header.\n")
    add_library(tessarin_pch OBJECT ${_src})
    target_link_libraries(tessarin_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    target_precompile_headers(tessarin_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/qt_pch.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM tessarin_pch)
endfunction()

# tessarin_app_library(<name> [SHARED] [NO_ENGINE] [NO_WIDGETS] SOURCES... [LIBS ...])
# A folder of the application: a static library linked into the program.
# Sources default to every .cpp of the calling folder. The library must be
# in the layer table (cmake/Layers.cmake), which decides what LIBS may name
# and what it may include. It links the engine and Qt's widgets unless
# NO_ENGINE or NO_WIDGETS says otherwise.
function(tessarin_app_library name)
  cmake_parse_arguments(ARG "SHARED;NO_ENGINE;NO_WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  foreach(_lib ${ARG_LIBS})
    tessarin_layer_check_link(${name} ${_lib})
  endforeach()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  tessarin_layer_includes(${name})
  if(NOT ARG_NO_ENGINE)
    target_link_libraries(${name} PUBLIC folvane)
  endif()
  if(NOT ARG_NO_WIDGETS)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    tessarin_qt_pch(${name})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# tessarin_test_suite(<name> [QT] [SHARDS n] SOURCES... LIBS ...)
# One test program per subsystem; sources default to the calling folder.
# LIBS names the libraries under test; each brings the ones it uses. A long
# suite runs as SHARDS tests (<name>_1 …) that ctest runs side by side, each
# with its share of the program's tests.
function(tessarin_test_suite name)
  cmake_parse_arguments(ARG "QT" "LABEL;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE tessarin_test_main_qt ${ARG_LIBS})
    tessarin_qt_pch(${name})
  else()
    target_link_libraries(${name} PRIVATE tessarin_test_main ${ARG_LIBS})
  endif()
  # Tests run in a random order (gtest prints the seed) and must not depend on it.
  set(_env "QT_QPA_PLATFORM=offscreen;QT_QPA_OFFSCREEN_NO_GLX=1;LC_ALL=C.UTF-8;TZ=UTC;LANGUAGE=en;GTEST_SHUFFLE=1")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set(_tests ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  else()
    set(_tests)
    math(EXPR _last "${ARG_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      math(EXPR _n "${_i} + 1")
      add_test(NAME ${name}_${_n} COMMAND ${name})
      set_tests_properties(${name}_${_n} PROPERTIES ENVIRONMENT
                           "${_env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_i}")
      list(APPEND _tests ${name}_${_n})
    endforeach()
    # Long before short: the shards start first.
    set_tests_properties(${_tests} PROPERTIES COST 1000)
  endif()
  set_tests_properties(${_tests} PROPERTIES TIMEOUT 600)
  if(ARG_LABEL)
    set_tests_properties(${_tests} PROPERTIES LABELS ${ARG_LABEL})
  endif()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in sorted order.
function(tessarin_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()
