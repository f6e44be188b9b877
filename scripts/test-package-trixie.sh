#!/bin/sh
# Quorva on Debian 13 (trixie), as a classroom that installs machines now gets it: Qt 6.8, g++ 14,
# OpenJDK 21 (default-jdk) and OpenJDK 25 beside it. In a clean trixie root (debootstrap
# --variant=minbase) Quorva is built with trixie's compiler and Qt, with warnings as errors, in
# one tree: its Debian package (scripts/build-deb.sh), checked with lintian, and its tests, run
# against JDK 21 and then, those that use a JDK, against JDK 25 (QUORVA_TEST_JDK). The package is then
# installed with apt into a second clean trixie root and used there by an ordinary user as
# scripts/test-package.sh does, once with OpenJDK 21 and once with OpenJDK 25 (which also runs a
# compact source file, a `void main()` without a class). Screenshots are left in
# BUILD_DIR/package-test/.
#
#   scripts/test-package-trixie.sh [BUILD_DIR]     (default build-trixie)
#
#   QUORVA_TRIXIE_TESTS   the tests to run (a ctest -R expression); "" (the default) runs them all,
#                         "none" none (the package alone)
#   QUORVA_TRIXIE_TARGETS the test programs to build (test_toolchain ...); "" (the default) all
#
# Not part of scripts/test.sh: a first run downloads about 1 GB and builds all of Quorva and its
# tests in the root. Kept between runs, outside the work tree, in $QUORVA_TRIXIE_CACHE (default
# /var/cache/quorva/trixie-root): the minbase root as a tarball (made anew when older than 30
# days), apt's downloaded packages and the compiler cache. Needs root (chroot, mounts); the roots
# are tmpfs in a private mount namespace, ended with the script.
set -eu
cd "$(dirname "$0")/.."

if [ -z "${QUORVA_PACKAGE_TEST_NAMESPACE:-}" ]; then
    QUORVA_PACKAGE_TEST_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

build=${1:-build-trixie}
cache=${QUORVA_TRIXIE_CACHE:-/var/cache/quorva/trixie-root}
mirror=${QUORVA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
tests=${QUORVA_TRIXIE_TESTS:-}
targets=${QUORVA_TRIXIE_TARGETS:-}
suite=trixie
out="$PWD/$build/package-test"
started=$(date +%s)
. ./scripts/package-root.sh
jdk21=/usr/lib/jvm/java-21-openjdk-amd64
jdk25=/usr/lib/jvm/java-25-openjdk-amd64
# The tests that compile or run Java.
jdk_tests='^(CompileServerTest|CompileWindowTest|WarmCompileWindow|WarmStartWindow|JavaToolchain|RunWindowTest|RunTerminalX11|SamplesWindowTest|SampleViewX11|LearnerErrors|Explanations|JdkRelease|NoAppletJdkTest)\.'

rm -rf "$out"
mkdir -p "$out" "$cache/archives/partial" "$cache/ccache"
sources="$out/debian.sources"
cat >"$sources" <<EOF
Types: deb
URIs: $mirror
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF

step "the clean $suite root (cache in $cache)"
exec 9>"$cache/lock"
flock 9 # one run at a time uses the cache
base=$(root_tarball "$cache" "$suite" "$mirror") || exit 1

step "the build root: trixie's compiler, Qt, JDK 21 and 25"
QUORVA_ROOT_SIZE=12g fill_root "$PWD/$build/build-root" "$base" "$cache" "$sources"
build_root=$root
apt_in_root "$out/apt-build.log" build-essential cmake ninja-build pkg-config ccache \
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libqt6svg6 libgl-dev \
    libgtest-dev libgmock-dev openjdk-21-jdk openjdk-25-jdk xterm fonts-ipafont \
    xvfb xauth x11-utils x11-xserver-utils xdotool openbox imagemagick poppler-utils \
    desktop-file-utils cups-daemon cups-client dpkg-dev file lintian appstream ||
    fail "apt could not install the build's packages, see $out/apt-build.log"
# JDK 21 is the one the build and the tests find by itself, as default-jdk.
for tool in java javac jar; do
    in_root update-alternatives --set "$tool" "$jdk21/bin/$tool" >/dev/null
done
echo "$(in_root g++ --version | head -n 1); Qt $(in_root qtpaths6 --qt-version)" >"$out/toolchain.txt"
mkdir -p "$root/src/quorva" "$root/var/cache/ccache"
git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - | tar -C "$root/src/quorva" -xf -
mount --bind "$cache/ccache" "$root/var/cache/ccache"
in_build() {
    chroot "$build_root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        CCACHE_DIR=/var/cache/ccache sh -c "cd /src/quorva && $1"
}

# One tree for the package and the tests: a Release build for /usr with Debian's hardening flags
# and warnings as errors; the tests are built in it after the package.
step "building the package in the root ($(cat "$out/toolchain.txt"))"
in_build "CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache \
    ./scripts/build-deb.sh build-trixie -DQUORVA_WERROR=ON" \
    >"$out/build.log" 2>&1 || fail "Quorva did not build in the root, see $out/build.log"
deb=$(tail -n 1 "$out/build.log")
in_build "lintian --fail-on error --display-info $deb" >"$out/lintian.log" 2>&1 ||
    fail "lintian found errors, see $out/lintian.log"
cp "$root$deb" "$out/"
deb="$out/$(basename "$deb")"

step "installing $(basename "$deb") with apt into a clean $suite root"
fill_root "$PWD/$build/clean-root" "$base" "$cache" "$sources"
cp "$deb" "$root/tmp/"
apt_in_root "$out/apt.log" "/tmp/$(basename "$deb")" ||
    fail "apt could not install the package, see $out/apt.log"
check_installed
[ "$(in_root readlink -f /usr/bin/javac)" = "$jdk21/bin/javac" ] ||
    fail "apt brought another JDK than OpenJDK 21: $(in_root readlink -f /usr/bin/javac)"

step "JDK 21: a learner's first start"
learner_display
first_start jdk21-

step "JDK 21: compiling and running a program"
shots=jdk21-
run_hello

step "JDK 25: installed beside 21 and made the system's javac"
apt_in_root "$out/apt.log" openjdk-25-jdk || fail "apt could not install OpenJDK 25, see $out/apt.log"
for tool in java javac; do
    in_root update-alternatives --set "$tool" "$jdk25/bin/$tool" >/dev/null
done
rm -rf "$home/.config/quorva" "$home/Hello.class"

step "JDK 25: a learner's first start"
first_start jdk25-

step "JDK 25: compiling and running a program, and a compact source file"
shots=jdk25-
run_hello
compile_and_run Compact "こんにちは、Java 25" 'void main() {' '    IO.println("こんにちは、Java " + (5 * 5));' '}'
flock -u 9

if [ "$tests" != none ]; then
    step "building the tests in the root (${targets:-all})"
    build_targets=""
    for target in $targets; do
        build_targets="$build_targets --target $target"
    done
    in_build "cmake -S . -B build-trixie -DQUORVA_BUILD_TESTS=ON && \
        cmake --build build-trixie -j $(nproc) $build_targets" >"$out/build-tests.log" 2>&1 ||
        fail "the tests did not build, see $out/build-tests.log"
    only=""
    [ -z "$tests" ] || only="-R '$tests'"
    step "the tests with JDK 21${tests:+ ($tests)}"
    in_build "QUORVA_TEST_JDK=$jdk21 xvfb-run -a -s '-screen 0 1280x1024x24' \
        ctest --test-dir build-trixie --output-on-failure -j $(nproc) -E _NOT_BUILT $only" >"$out/tests-jdk21.log" 2>&1 ||
        fail "tests failed with JDK 21, see $out/tests-jdk21.log"
    # Those that use a JDK once more with 25.
    step "the tests that use a JDK, with JDK 25"
    in_build "QUORVA_TEST_JDK=$jdk25 xvfb-run -a -s '-screen 0 1280x1024x24' \
        ctest --test-dir build-trixie --output-on-failure -j $(nproc) -E _NOT_BUILT -R '$jdk_tests'" \
        >"$out/tests-jdk25.log" 2>&1 || fail "tests failed with JDK 25, see $out/tests-jdk25.log"
    grep -h "tests passed" "$out"/tests-jdk*.log
fi

step "passed; screenshots in $out"
