#!/bin/sh
# Builds Quorva's Debian package: a Release build for /usr, made into a .deb by CPack.
#
#   scripts/build-deb.sh [BUILD_DIR [CMAKE_OPTION...]]     (default build-deb)
#
# Options after the folder are given to cmake after the package's own, which they may override
# (test-package-trixie.sh builds the tests in the same tree). Prints the path of the package on
# its last line.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
[ $# -eq 0 ] || shift
# Debian's hardening flags, as its own packages are built with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# A compiler launcher (ccache, say) named in the environment as CMake reads it; none otherwise,
# also where an earlier build of this folder had one.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-}" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-}" \
    -DQUORVA_BUILD_TESTS=OFF -DQUORVA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >&2
cmake --build "$dir" -j "$(nproc)" >&2
rm -f "$dir"/quorva_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$PWD/$dir"/quorva_*.deb
