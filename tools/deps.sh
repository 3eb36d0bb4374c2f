# Sourced by the set-up scripts: installs the Debian packages that are missing.
#   need_packages pkg...
need_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  if [ -z "${LUMETTA_APT_UPDATED:-}" ]; then
    $sudo apt-get update -qq
    export LUMETTA_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building the two programs needs (libavformat's headers: the command
# line reads the frame rate of a video with it).
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev libxcb1-dev fonts-liberation pkg-config libavformat-dev)
# What the tests need besides: GoogleTest, a headless X server with a window
# manager, a driver for it, screenshots, fonts; ffmpeg makes test videos and
# reads the .sub files back; bash-completion runs the command line's completion.
TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils imagemagick icewm ffmpeg bash-completion)
# What tools/package.sh needs besides: the Debian package's tools, the
# Windows cross compilers, zip, and groff for the Windows README.txt.
PACKAGE_PACKAGES=(dpkg-dev file zip groff-base g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix)
