#!/bin/sh
# Quorva's Debian package as a classroom machine gets it: built (scripts/build-deb.sh), checked
# with lintian, desktop-file-validate and appstreamcli, then installed with apt into a clean
# Debian root (debootstrap --variant=minbase, the same release as this machine) and used there by
# an ordinary user: the installed program starts on an Xvfb display with no settings, finds the
# root's JDK by itself and keeps it; started again on a Java file it compiles the file with F9
# and runs it in the terminal that came with the package. Screenshots of both starts and the run
# are left in BUILD_DIR/package-test/.
#
#   scripts/test-package.sh [BUILD_DIR]     (default build-deb)
#
# Kept between runs, outside the work tree, in $QUORVA_ROOT_CACHE (default
# /var/cache/quorva/test-root): the minbase root as a tarball (made anew when older than 30 days)
# and apt's downloaded packages. Without them a run downloads the root and the dependencies.
# Needs root (chroot, mounts). The root is a tmpfs in a private mount namespace: it and every
# mount in it end with the script.
set -eu
cd "$(dirname "$0")/.."

if [ -z "${QUORVA_PACKAGE_TEST_NAMESPACE:-}" ]; then
    QUORVA_PACKAGE_TEST_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

build=${1:-build-deb}
cache=${QUORVA_ROOT_CACHE:-/var/cache/quorva/test-root}
mirror=${QUORVA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
. /etc/os-release
suite=$VERSION_CODENAME
out="$PWD/$build/package-test"
root="$PWD/$build/clean-root"
started=$(date +%s)
. ./scripts/package-root.sh

step "building the package"
deb=$(./scripts/build-deb.sh "$build" | tail -n 1)
rm -rf "$out"
mkdir -p "$out"

step "lintian, desktop-file-validate, appstreamcli"
lintian --fail-on error --display-info "$deb" || fail "lintian found errors in $deb"
dpkg-deb -x "$deb" "$out/contents"
desktop-file-validate "$out"/contents/usr/share/applications/*.desktop
appstreamcli validate --no-net "$out"/contents/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$out/contents"

step "the clean root ($suite, cache in $cache)"
mkdir -p "$cache/archives/partial"
exec 9>"$cache/lock"
flock 9 # one run at a time uses the cache
base=$(root_tarball "$cache" "$suite" "$mirror") || exit 1
sources=/etc/apt/sources.list.d/debian.sources
[ -e "$sources" ] || sources=""
fill_root "$root" "$base" "$cache" "$sources"
cp "$deb" "$root/tmp/"

step "installing $(basename "$deb") with apt"
apt_in_root "$out/apt.log" "/tmp/$(basename "$deb")" ||
    fail "apt could not install the package, see $out/apt.log"
flock -u 9
check_installed

step "a learner's first start"
learner_display
first_start

step "compiling and running a program with the found JDK"
run_hello

step "passed; screenshots in $out"
