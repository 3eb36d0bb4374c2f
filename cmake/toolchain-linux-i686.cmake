# Cross build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu, the
# portable code paths that the 32-bit Windows program runs; the tests run
# under qemu. Command line and conversion core only:
#   cmake -S . -B build-i686 -G Ninja -DLUMETTA_GUI=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-i686.cmake
set(LUMETTA_LINUX_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LUMETTA_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
