# cmake -DGROFF=... -DHEAD=... -DPAGES=a.1;b.1 -DOUT=... -P RenderReadme.cmake
# A text file for a system without man: HEAD, then each manual page as
# plain ASCII text (no overstriking, no hyphenation), then FOOT if given, with
# Windows' line ends.
file(READ "${HEAD}" text)
foreach(page ${PAGES})
  execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou -rcR=1 -rHY=0 -rLL=78n "${page}"
    OUTPUT_VARIABLE rendered ERROR_VARIABLE problems RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR problems)
    message(FATAL_ERROR "groff could not render ${page}: ${problems}")
  endif()
  # Blank lines at either end of the page are groff's, not the page's.
  string(REGEX REPLACE "^\n+" "" rendered "${rendered}")
  string(REGEX REPLACE "\n+$" "\n" rendered "${rendered}")
  string(APPEND text "${rendered}")
endforeach()
if(FOOT)
  file(READ "${FOOT}" foot)
  string(APPEND text "\n${foot}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
