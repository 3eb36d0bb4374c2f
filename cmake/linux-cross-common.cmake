# What the Linux cross toolchains share; LUMETTA_LINUX_TRIPLET names the
# target, LUMETTA_QEMU the user-mode emulator that runs its programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LUMETTA_LINUX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${LUMETTA_LINUX_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMETTA_LINUX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run (and are listed by CTest) under qemu, with the target's
# own libraries and loader.
set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMETTA_QEMU} -L /usr/${LUMETTA_LINUX_TRIPLET})
