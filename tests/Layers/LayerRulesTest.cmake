# Configures and builds the throw-away project once per case and checks
# where it stops and what it says.
set(_cases allowed upward_link unlisted_link upward_include suite_links_views)
set(_stop_upward_link configure)
set(_says_upward_link "LayerProbe \\(layer model\\) may not link UIFrame \\(layer views\\): a library links only its own layer and the layers below it")
set(_stop_unlisted_link configure)
set(_says_unlisted_link "LayerProbe \\(layer model\\) may not link Notification \\(layer model\\): a link the layer does not reach must be listed")
set(_stop_upward_include build)
set(_says_upward_include "UIFrame/Up.h belongs to UIFrame \\(layer views\\), which this library does not link")
set(_stop_suite_links_views configure)
set(_says_suite_links_views "probe_tests may link only layer model and below, but links UIFrame \\(layer views\\): probe_tests -> UIFrame")

file(REMOVE_RECURSE ${PROBE_BINARY_DIR})
set(_failures "")
foreach(_name IN LISTS _cases)
  set(_stop "${_stop_${_name}}")
  set(_says "${_says_${_name}}")
  set(_stopped "")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${PROBE_SOURCE_DIR} -B ${PROBE_BINARY_DIR} -G ${PROBE_GENERATOR}
            -DTESSARIN_ROOT=${TESSARIN_ROOT} -DPROBE_CASE=${_name}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(_result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${PROBE_BINARY_DIR}
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _result EQUAL 0)
      set(_stopped build)
    endif()
  else()
    set(_stopped configure)
  endif()
  # CMake wraps its messages; compare with the spaces collapsed.
  string(REGEX REPLACE "[ \t\r\n]+" " " _said "${_out}${_err}")
  if(NOT _stopped STREQUAL _stop)
    list(APPEND _failures "${_name}: stopped at '${_stopped}', expected '${_stop}'\n${_out}${_err}")
  elseif(_says AND NOT _said MATCHES "${_says}")
    list(APPEND _failures "${_name}: the message does not match '${_says}'\n${_out}${_err}")
  endif()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _failures)
  message(FATAL_ERROR "${_failures}")
endif()
