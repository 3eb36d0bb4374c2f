# The tests, switched by CMake's standard BUILD_TESTING (on by default).
# Without GoogleTest a default configure goes on without tests and says so;
# one that asked for them with -DBUILD_TESTING=ON stops and names the package.
if(DEFINED CACHE{BUILD_TESTING})
  set(lumetta_tests_asked ${BUILD_TESTING})
endif()
include(CTest)

if(BUILD_TESTING)
  if(CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/cross-gtest.cmake)
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      set(why "GoogleTest was not found (Debian: apt-get install libgtest-dev libgmock-dev)")
      if(lumetta_tests_asked)
        message(FATAL_ERROR "${why}.\nInstall it, or configure with -DBUILD_TESTING=OFF to build without the tests.")
      endif()
      message(WARNING "${why}: building without the tests (BUILD_TESTING=OFF; once it is installed, configure again with -DBUILD_TESTING=ON).")
      set(BUILD_TESTING OFF CACHE BOOL "Build the tests" FORCE)
    endif()
  endif()
endif()
