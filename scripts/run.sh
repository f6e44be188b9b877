#!/bin/sh
# Installs what Quorva needs, builds it and starts it. Arguments name a file to open.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVA_BUILD_TESTS=OFF
cmake --build build
exec ./build/quorva "$@"
