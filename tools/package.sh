#!/usr/bin/env bash
# Builds the packages into dist/:
#   lumetta-converter_<version>_<arch>.deb   both programs, manual pages, desktop
#                                            entry, metainfo, icons (Debian)
#   lumetta-converter-<version>-win32.zip    both Windows programs for 32-bit
#   lumetta-converter-<version>-win64.zip    and for 64-bit Windows, LICENSE, README
#
#   LUMETTA_PACKAGE_BUILD                     build folder of the .deb (default build-package)
#   LUMETTA_WIN32_BUILD, LUMETTA_WIN64_BUILD  Windows build folders to reuse, such as
#                                             .ci/windows.sh leaves (default: own ones)
#
# Two runs on one commit give the same bytes, wherever and whenever they run:
# every time in the packages is the last commit's (SOURCE_DATE_EPOCH, which
# CPack takes for the .deb's members and strip for the header of a Windows
# executable, whose linker writes none: see cmake/mingw-common.cmake), and
# the zips list their files in one order with fixed modes and no extra
# fields.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
dist=$top/dist
mkdir -p "$dist"
umask 022
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

# The Debian package: a release build without tests, installed under /usr,
# hardened as Debian builds its own packages (checked buffers, read-only
# relocations bound at start).
build=${LUMETTA_PACKAGE_BUILD:-$top/build-package}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "$build" -j"$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
deb=$(find "$build/cpack" -maxdepth 1 -name "lumetta-converter_${version}_*.deb")
cp "$deb" "$dist/"
echo "$dist/$(basename "$deb")"

# The Windows programs, stripped, beside LICENSE.txt and README.txt.
windows_zip() {  # win32|win64 toolchain-arch build-folder
  local name=$1 arch=$2 folder=$3
  local triplet=$arch-w64-mingw32
  if [ ! -f "$folder/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$folder" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  fi
  cmake --build "$folder" -j"$(nproc)" --target lumetta-converter lumetta-convert windows_readme
  local stem=lumetta-converter-$version-$name
  local stage=$folder/zip/$stem
  rm -rf "$folder/zip" && mkdir -p "$stage"
  for exe in src/app/lumetta-converter.exe src/cli/lumetta-convert.exe; do
    "$triplet-strip" -o "$stage/$(basename "$exe")" "$folder/$exe"
  done
  cp "$folder/LICENSE.txt" "$folder/README.txt" "$stage/"
  chmod 0644 "$stage"/*.txt
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$dist/$stem.zip"
  # A zip holds local times: UTC, so the time zone of the build does not show.
  (cd "$folder/zip" && find "$stem" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$dist/$stem.zip")
  echo "$dist/$stem.zip"
}
windows_zip win32 i686 "${LUMETTA_WIN32_BUILD:-$top/build-package-win32}"
windows_zip win64 x86_64 "${LUMETTA_WIN64_BUILD:-$top/build-package-win64}"
