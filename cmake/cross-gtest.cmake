# GoogleTest for a cross build: the host's prebuilt libraries do not fit the
# target, so build Debian's googletest sources with the cross compiler. Gives
# the same GTest::gtest and GTest::gtest_main targets as find_package(GTest).
set(LUMETTA_GTEST_SOURCE /usr/src/googletest CACHE PATH "googletest sources")
if(NOT EXISTS ${LUMETTA_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No googletest sources at ${LUMETTA_GTEST_SOURCE} (Debian: apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${LUMETTA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
