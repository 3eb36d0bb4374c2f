# What both mingw-w64 toolchains share; LUMETTA_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
if(LUMETTA_MINGW_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
endif()

# The "posix" thread model: GoogleTest needs std::mutex, which the "win32"
# model of g++ 12 lacks. Its winpthread runtime is linked in statically.
set(CMAKE_C_COMPILER ${LUMETTA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMETTA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMETTA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMETTA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every .exe stands alone: no libgcc, libstdc++ or other runtime DLL beside it;
# and without the link's time stamp in its header, so that two builds of the
# same sources give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# What is shipped carries no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Test programs run (and are listed by CTest) under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
