# Sourced by the package tests (test-package.sh, test-package-trixie.sh): a clean Debian root made
# with debootstrap and kept as a tarball, filled into memory and used there with apt, and a
# learner's session in it on an Xvfb display (the installed Quorva's first start, then a program
# compiled and run with F9 in the package's terminal).
#
# The sourcing script sets `out` (where logs and screenshots go), `started` (date +%s) and runs in
# a private mount namespace (unshare --mount), so that every mount made here ends with it.

step() { echo "== package test ($(($(date +%s) - started)) s): $*"; }
fail() {
    echo "package test FAILED: $*" >&2
    exit 1
}

# The minbase root of `suite` from `mirror` as a tarball in `cache`, made anew when older than 30
# days; prints its path. The caller holds the cache's lock.
root_tarball() {
    cache=$1 suite=$2 mirror=$3
    base="$cache/$suite-minbase.tar"
    if [ ! -s "$base" ] || [ -n "$(find "$base" -mtime +30)" ]; then
        rm -rf "$cache/making"
        debootstrap --variant=minbase "$suite" "$cache/making" "$mirror" >"$out/debootstrap-$suite.log" 2>&1 ||
            fail "debootstrap failed, see $out/debootstrap-$suite.log"
        tar -C "$cache/making" -cf "$base.new" . && mv "$base.new" "$base"
        rm -rf "$cache/making"
    fi
    echo "$base"
}

# A clean root at `root` from the tarball `base`, in memory, with apt's downloads in `cache`;
# `sources` is the apt sources file to put in it (empty: the tarball's own, debootstrap's).
fill_root() {
    root=$1 base=$2 cache=$3 sources=$4
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        fail "something is still mounted under $root"
    fi
    rm -rf "$root"
    mkdir -p "$root" "$cache/archives/partial"
    # In memory: quick to fill, and gone with the script's mount namespace.
    mount -t tmpfs -o size=${QUORVA_ROOT_SIZE:-4g},mode=755 quorva-test-root "$root"
    tar -C "$root" -xf "$base"
    if [ -n "$sources" ]; then
        rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
        cp "$sources" "$root/etc/apt/sources.list.d/debian.sources"
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The root is thrown away after the run: dpkg need not wait for each file to reach the disk.
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
}

in_root() { chroot "$root" "$@"; }

# apt-get install in the root, its output in `log`; once more after a failure, which a mirror's
# passing trouble may cause.
apt_in_root() {
    log=$1
    shift
    apt_once() {
        in_root apt-get update -q &&
            DEBIAN_FRONTEND=noninteractive in_root apt-get install -y --no-install-recommends "$@"
    }
    apt_once "$@" >>"$log" 2>&1 || apt_once "$@" >>"$log" 2>&1
}

# The installed package's files, there and linked.
check_installed() {
    in_root dpkg-query -W -f='${Status}\n' quorva | grep -qx "install ok installed" ||
        fail "quorva is not installed"
    missing=$(in_root ldd /usr/bin/quorva | grep "not found" || true)
    [ -z "$missing" ] || fail "libraries missing: $missing"
    for f in /usr/bin/quorva /usr/share/quorva/appletviewer /usr/share/quorva/QuorvaAppletViewer.class \
        /usr/share/quorva/quorva-errors.jar /usr/share/quorva/quorva-compiler.jar \
        /usr/share/quorva/quorva-interactions.jar /usr/share/quorva/quorva-debugger.jar \
        /usr/libexec/quorva/quorva-run \
        /usr/share/applications/io.github.norvane.quorva.desktop \
        /usr/share/metainfo/io.github.norvane.quorva.metainfo.xml \
        /usr/share/icons/hicolor/scalable/apps/quorva.svg; do
        [ -e "$root$f" ] || fail "$f is not installed"
    done
    # Qt's SVG plugins, which the package brings as its release packs them.
    for f in iconengines/libqsvgicon.so imageformats/libqsvg.so; do
        [ -e "$root/usr/lib/x86_64-linux-gnu/qt6/plugins/$f" ] || fail "Qt's $f is not installed"
    done
}

# The learner (uid 4242) and an Xvfb display for the root; sets DISPLAY and `home`.
learner_display() {
    in_root useradd --create-home --uid 4242 learner
    mkdir -p "$root/run/user/4242" "$root/tmp/.X11-unix"
    in_root chown learner:learner /run/user/4242
    chmod 700 "$root/run/user/4242"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp 8>"$out/display" 2>"$out/xvfb.log" &
    xvfb=$!
    quorva=""
    trap 'for pid in $quorva $xvfb; do kill "$pid" 2>/dev/null || true; done' EXIT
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
}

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

# The first start with no settings: Quorva must find the JDK that /usr/bin/javac is and keep it.
# Screenshot: $out/${shots}first-start.png.
first_start() {
    shots=${1:-}
    start_quorva
    import -window root "$out/${shots}first-start.png"
    close_quorva
    settings="$home/.config/quorva/registry.reg"
    jdk=$(in_root sh -c 'dirname "$(readlink -f /usr/bin/javac)"')
    grep -qxF "\"binDir\"=\"$jdk\"" "$settings" ||
        fail "the first start did not keep the JDK it found ($jdk): $(grep binDir "$settings" || true)"
}

# Compiles and runs /home/learner/NAME.java, written from the UTF-8 lines after NAME (in CP932,
# CR LF), as an application with F9 in the package's terminal; its output must show `expected`.
# Screenshot: $out/${shots}run.png (or ${shots}NAME-run.png for another program than Hello).
compile_and_run() {
    name=$1 expected=$2
    shift 2
    sed -i 's/^"ProgType"=dword:.*/"ProgType"=dword:00000001/' "$settings" # an application
    in_root chown learner:learner /home/learner/.config/quorva/registry.reg
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$home/$name.java"
    rm -f "$home/$name.class" "$home/run.log"
    in_root chown learner:learner "/home/learner/$name.java"
    start_quorva "/home/learner/$name.java"
    xdotool windowfocus --sync "$window" key F9
    for _ in $(seq 600); do
        grep -q "続行するには" "$home/run.log" 2>/dev/null && break
        sleep 0.1
    done
    shot="$out/${shots}run.png"
    [ "$name" = Hello ] || shot="$out/${shots}$name-run.png"
    import -window root "$shot"
    [ -f "$home/$name.class" ] || fail "F9 compiled no $name.class"
    grep -q "$expected" "$home/run.log" ||
        fail "the run did not show its output: $(cat "$home/run.log" 2>/dev/null)"
    terminal_window=$(xdotool search --onlyvisible --class xterm | head -n 1)
    xdotool windowfocus --sync "$terminal_window" key space
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --class xterm)" ] && break
        sleep 0.1
    done
    [ -z "$(xdotool search --onlyvisible --class xterm)" ] || fail "the terminal stayed after a key"
    close_quorva
}

# The program every package test runs.
run_hello() {
    compile_and_run Hello "こんにちは、Quorva 42" 'public class Hello {' \
        '    public static void main(String[] args) {' \
        '        System.out.println("こんにちは、Quorva " + (6 * 7));' '    }' '}'
}
