#!/bin/sh
# A configure on a machine without GoogleTest: by default it goes on without
# the tests and says so; asked for the tests, it stops and names the package
# and the switch.   Usage: configure_without_gtest_test.sh SOURCE-DIR
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
configure() {  # folder, then extra arguments
  folder=$work/$1
  shift
  cmake -S "$source" -B "$folder" -G Ninja -DLUMETTA_GUI=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "$@" \
    >"$folder.log" 2>&1
}

configure default || fail "the default configure stopped: $(cat "$work/default.log")"
grep -q "building without the tests" "$work/default.log" || fail "no word that the tests are off"
grep -q "^BUILD_TESTING:BOOL=OFF$" "$work/default/CMakeCache.txt" || fail "the tests stayed on"

configure asked -DBUILD_TESTING=ON && fail "a configure that asked for the tests went on without them"
grep -q "libgtest-dev" "$work/asked.log" || fail "the package is not named: $(cat "$work/asked.log")"
grep -q "BUILD_TESTING=OFF" "$work/asked.log" || fail "the switch is not named"
echo PASS
