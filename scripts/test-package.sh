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
step() { echo "== package test ($(($(date +%s) - started)) s): $*"; }
fail() {
    echo "package test FAILED: $*" >&2
    exit 1
}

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
base="$cache/$suite-minbase.tar"
if [ ! -s "$base" ] || [ -n "$(find "$base" -mtime +30)" ]; then
    rm -rf "$cache/making"
    debootstrap --variant=minbase "$suite" "$cache/making" "$mirror" >"$out/debootstrap.log" 2>&1 ||
        fail "debootstrap failed, see $out/debootstrap.log"
    tar -C "$cache/making" -cf "$base.new" . && mv "$base.new" "$base"
    rm -rf "$cache/making"
fi
if findmnt -rn -o TARGET | grep -q "^$root/"; then
    fail "something is still mounted under $root"
fi
rm -rf "$root"
mkdir -p "$root"
# In memory: quick to fill, and gone with this script's mount namespace.
mount -t tmpfs -o size=4g,mode=755 quorva-test-root "$root"
tar -C "$root" -xf "$base"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" 2>/dev/null &&
    rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root is thrown away after the run: dpkg need not wait for each file to reach the disk.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" "$@"; }

step "installing $(basename "$deb") with apt"
apt_install() {
    in_root apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive in_root apt-get install -y --no-install-recommends \
            "/tmp/$(basename "$deb")"
}
# Once more after a failure, which a mirror's passing trouble may cause.
apt_install >"$out/apt.log" 2>&1 || apt_install >>"$out/apt.log" 2>&1 ||
    fail "apt could not install the package, see $out/apt.log"
flock -u 9
in_root dpkg-query -W -f='${Status}\n' quorva | grep -qx "install ok installed" ||
    fail "quorva is not installed"
missing=$(in_root ldd /usr/bin/quorva | grep "not found" || true)
[ -z "$missing" ] || fail "libraries missing: $missing"
for f in /usr/bin/quorva /usr/share/quorva/appletviewer /usr/share/quorva/QuorvaAppletViewer.class \
    /usr/share/quorva/quorva-errors.jar /usr/share/quorva/quorva-compiler.jar \
    /usr/share/quorva/quorva-debugger.jar /usr/libexec/quorva/quorva-run \
    /usr/share/applications/io.github.norvane.quorva.desktop \
    /usr/share/metainfo/io.github.norvane.quorva.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/quorva.svg; do
    [ -e "$root$f" ] || fail "$f is not installed"
done

step "a learner's first start"
in_root useradd --create-home --uid 4242 learner
mkdir -p "$root/run/user/4242" "$root/tmp/.X11-unix"
in_root chown learner:learner /run/user/4242
chmod 700 "$root/run/user/4242"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp 8>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
quorva=""
terminal=""
cleanup() {
    for pid in $quorva $terminal $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ -s "$out/display" ] && break
    sleep 0.1
done
display=:$(cat "$out/display")
export DISPLAY="$display"
home="$root/home/learner"

# The terminal that came with the package, keeping a log of what the run shows.
cat >"$root/usr/local/bin/xterm" <<'EOF'
#!/bin/sh
exec /usr/bin/xterm -l -lf /home/learner/run.log "$@"
EOF
chmod 755 "$root/usr/local/bin/xterm"

start_quorva() {
    chroot --userspec=learner:learner "$root" env -i HOME=/home/learner USER=learner \
        LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$display" \
        XDG_RUNTIME_DIR=/run/user/4242 TERMINAL=/usr/local/bin/xterm /usr/bin/quorva "$@" \
        >>"$out/quorva.log" 2>&1 &
    quorva=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "Quorva" | head -n 1) ||
        fail "the installed program showed no window (see $out/quorva.log)"
    sleep 1
}
visible_windows() { xdotool search --onlyvisible --class Quorva | wc -l; }
close_quorva() {
    # ファイル(F) → 終了(X), once the menu is open.
    before=$(visible_windows)
    xdotool windowfocus --sync "$window" key alt+f
    for _ in $(seq 100); do
        [ "$(visible_windows)" -gt "$before" ] && break
        sleep 0.1
    done
    xdotool key x
    for _ in $(seq 100); do
        kill -0 "$quorva" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$quorva" 2>/dev/null || fail "Quorva did not close from its menu"
    quorva=""
}

start_quorva
import -window root "$out/first-start.png"
close_quorva
settings="$home/.config/quorva/registry.reg"
jdk=$(in_root sh -c 'dirname "$(readlink -f /usr/bin/javac)"')
grep -qxF "\"binDir\"=\"$jdk\"" "$settings" ||
    fail "the first start did not keep the JDK it found ($jdk): $(grep binDir "$settings" || true)"

step "compiling and running a program with the found JDK"
sed -i 's/^"ProgType"=dword:.*/"ProgType"=dword:00000001/' "$settings" # an application
in_root chown learner:learner /home/learner/.config/quorva/registry.reg
printf '%s\r\n' 'public class Hello {' '    public static void main(String[] args) {' \
    '        System.out.println("こんにちは、Quorva " + (6 * 7));' '    }' '}' |
    iconv -f UTF-8 -t CP932 >"$home/Hello.java"
in_root chown learner:learner /home/learner/Hello.java
start_quorva /home/learner/Hello.java
xdotool windowfocus --sync "$window" key F9
for _ in $(seq 600); do
    grep -q "続行するには" "$home/run.log" 2>/dev/null && break
    sleep 0.1
done
import -window root "$out/run.png"
[ -f "$home/Hello.class" ] || fail "F9 compiled no Hello.class"
grep -q "こんにちは、Quorva 42" "$home/run.log" ||
    fail "the run did not show its output: $(cat "$home/run.log" 2>/dev/null)"
terminal_window=$(xdotool search --onlyvisible --class xterm | head -n 1)
xdotool windowfocus --sync "$terminal_window" key space
for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --class xterm)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --class xterm)" ] || fail "the terminal stayed after a key"
close_quorva

step "passed; screenshots in $out"
