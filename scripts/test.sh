#!/bin/sh
# Installs what the tests need, builds Quorva with warnings as errors and runs every test, tests
# the Debian package in a clean root, then runs the tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

# The three builds (the tests', the package's Release build and the sanitizers') compile through
# ccache, so that a run after the first compiles only what changed. As root the cache is kept in
# /var/cache/quorva/ccache (never in a home that root may share with a user); otherwise where
# ccache keeps it; $CCACHE_DIR chooses another. Without ccache, or where its cache cannot be
# written, the builds go on without it.
CMAKE_C_COMPILER_LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
    if [ -z "${CCACHE_DIR:-}" ] && [ "$(id -u)" -eq 0 ]; then
        CCACHE_DIR=/var/cache/quorva/ccache
        export CCACHE_DIR
    fi
    cache=$(ccache -k cache_dir 2>/dev/null || true)
    if [ -n "$cache" ] && mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ]; then
        CMAKE_C_COMPILER_LAUNCHER=ccache
        # A fresh clone in another folder still finds the objects of the last run: paths below
        # the clone are compared as relative ones, and the folder a build runs in is not part of
        # an object's key.
        CCACHE_BASEDIR=$(pwd)
        CCACHE_NOHASHDIR=true
        export CCACHE_BASEDIR CCACHE_NOHASHDIR
    fi
fi
CMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_C_COMPILER_LAUNCHER
# scripts/build-deb.sh takes the launcher from here too.
export CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

run_suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DQUORVA_WERROR=ON \
        -DCMAKE_C_COMPILER_LAUNCHER="$CMAKE_C_COMPILER_LAUNCHER" \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER" "$@"
    cmake --build "$dir" -j "$jobs"
    # Tests that need a real X display find one here; the others use Qt's offscreen platform.
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVA_BUILD_BENCH=ON
# The Debian package, installed into a clean Debian root and used there.
./scripts/test-package.sh build-deb
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE=ON
