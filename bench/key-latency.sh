#!/bin/sh
# Keys on a 10 MB CP932 page timed from outside the program, as the user feels them: each key is
# sent with XTEST and timed to the first paint the X server reports after it (bench/xlat.c), on
# Quorva with every View item shown and its journal on, and on a bare QPlainTextEdit holding the
# same text (bench/bare_editor.cpp) as the floor, in the same run, the same window size.
#
#   bench/key-latency.sh [BUILD_DIR] [KEYS]
#
# For each program: KEYS keys typed about five a second at the end of the page and in its
# middle, Down, Up and Page Down in the middle, and Ctrl+End from the top (ten times, Ctrl+Home
# untimed between). Runs on an Xvfb display of its own (never one another program uses) with
# openbox, a throwaway home and settings store.
set -eu
build=${1:-build-test}
keys=${2:-40}
for program in "$build/quorva" "$build/bench/bare_editor" "$build/bench/xlat"; do
    [ -x "$program" ] || { echo "missing $program (build with -DQUORVA_BUILD_BENCH=ON)" >&2; exit 2; }
done
xlat="$build/bench/xlat"

scratch=$(mktemp -d)
pid=
wm=
xvfb=
trap 'kill $pid $wm $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
. "$(dirname "$0")/own-display.sh"
start_own_display 1280x1024x24
export QUORVA_HOME="$scratch/home" \
    XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_RUNTIME_DIR="$scratch/runtime" LANG=C.UTF-8
mkdir -p "$QUORVA_HOME" "$XDG_CONFIG_HOME/quorva" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
{
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quorva]\n'
    for v in WindowWidth:3e8 WindowHeight:320 WindowLeft:0 WindowTop:0 WindowState:0 \
        BGColor:ffffff FontColor:0 FontSize:a; do
        printf '"%s"=dword:%08x\n' "${v%%:*}" "0x${v#*:}"
    done
    printf '"FontName"="ＭＳ ゴシック"\n'
} > "$XDG_CONFIG_HOME/quorva/registry.reg"

# About 10 MB and 400,000 lines of Java-like text with Japanese comments, in CP932 for Quorva and
# in UTF-8 for the bare editor.
awk 'BEGIN {
    printf "public class Big {\r\n"
    for (i = 0; size < 10000000; i++) {
        if (i % 40 == 0) line = "        // 値を計算して表示する処理です"
        else if (i % 40 == 1) line = "    public int method" i "(int a) {"
        else line = "        t += a * " (i % 997) ";"
        printf "%s\r\n", line
        size += length(line) + 2
    }
    printf "}\r\n"
}' > "$scratch/Big.utf8"
iconv -f UTF-8 -t CP932 "$scratch/Big.utf8" > "$QUORVA_HOME/Big.java"

openbox >/dev/null 2>&1 &
wm=$!
# The windows are activated through the window manager: wait until it says it is there.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "openbox did not start" >&2; exit 2; }
    sleep 0.1
done

# Places the caret: at the top, or in the middle of the page (the vertical scroll bar's middle
# clicked with the middle button, which jumps there, then a click into the text).
caret_at() {
    xdotool key --clearmodifiers ctrl+Home
    sleep 0.5
    [ "$1" = top ] && return
    if [ "$1" = end ]; then
        xdotool key --clearmodifiers ctrl+End
        sleep 0.5
        return
    fi
    eval "$(xdotool getactivewindow getwindowgeometry --shell)"
    xdotool mousemove $((X + WIDTH - 10)) $((Y + HEIGHT / 2)) click 2
    sleep 0.5
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 1
    sleep 0.5
    xdotool mousemove $((X + WIDTH - 2)) $((Y + 2))
}

measure() {
    name=$1
    shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" '' | head -1)
    xdotool windowactivate --sync "$window"
    sleep 3 # the page opened and painted
    xdotool mousemove 1270 1010
    echo "== $name"
    caret_at end
    xdotool key Left Left Left
    sleep 0.3
    "$xlat" keys x "$keys" | sed -n 's/^first-paint/key at the end:/p'
    caret_at middle
    "$xlat" keys x "$keys" | sed -n 's/^first-paint/key in the middle:/p'
    for key in Down Up Next; do
        caret_at middle
        "$xlat" keys "$key" "$keys" | sed -n "s/^first-paint/$key:/p"
    done
    : > "$scratch/ctrl-end"
    i=0
    while [ "$i" -lt 10 ]; do
        caret_at top
        "$xlat" combo ctrl+End | sed -n 's/^combo ctrl+End: first paint \([0-9.]*\) ms.*/\1/p' \
            >> "$scratch/ctrl-end"
        i=$((i + 1))
    done
    sort -n "$scratch/ctrl-end" | awk '{ v[NR] = $1 } END {
        printf "Ctrl+End: n %d min %.2f median %.2f max %.2f ms\n", NR, v[1],
            (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure "bare QPlainTextEdit" "$build/bench/bare_editor" "$scratch/Big.utf8" 1000 800 IPAGothic 10
measure "Quorva" "$build/quorva" "$QUORVA_HOME/Big.java"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
