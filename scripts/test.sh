#!/bin/sh
# Installs what the tests need, builds Quorva with warnings as errors and runs every test, tests
# the Debian package in a clean root, then runs the tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DQUORVA_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    # Tests that need a real X display find one here; the others use Qt's offscreen platform.
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVA_BUILD_BENCH=ON
# The Debian package, installed into a clean Debian root and used there.
./scripts/test-package.sh build-deb
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE=ON
