# lumetta_windows_executable(target SUBSYSTEM windows|console DESCRIPTION text)
# On Windows: picks the subsystem and links in the version record, the
# icon and the manifest. Elsewhere, or for a target not built (tests switched off), it
# does nothing, so callers need no test of their own.
set(LUMETTA_WIN32_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/app/win32)

function(lumetta_windows_executable target)
  if(NOT WIN32 OR NOT TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(W "" "SUBSYSTEM;DESCRIPTION" "" ${ARGN})
  if(W_SUBSYSTEM STREQUAL "windows")
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  elseif(NOT W_SUBSYSTEM STREQUAL "console")
    message(FATAL_ERROR "lumetta_windows_executable: SUBSYSTEM windows or console")
  endif()

  set(LUMETTA_RC_NAME ${target})
  set(LUMETTA_RC_FILENAME ${target}.exe)
  set(LUMETTA_RC_DESCRIPTION "${W_DESCRIPTION}")
  set(LUMETTA_RC_VERSION ${CMAKE_PROJECT_VERSION})
  string(REPLACE "." "," LUMETTA_RC_VERSION_COMMAS ${CMAKE_PROJECT_VERSION})
  get_filename_component(LUMETTA_RC_MANIFEST ${LUMETTA_WIN32_RESOURCE_DIR}/lumetta.manifest ABSOLUTE)
  set(LUMETTA_RC_ICON ${LUMETTA_ICON_ICO})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${LUMETTA_WIN32_RESOURCE_DIR}/lumetta.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres does not see the manifest and the icon as dependencies of its own.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${LUMETTA_RC_MANIFEST};${LUMETTA_RC_ICON}")
endfunction()
