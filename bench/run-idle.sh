#!/bin/sh
# Quorva's own processor time while a program runs in the terminal: Quorva waits for the terminal
# and learns of the program's start and end from the file system's notifications, never by
# polling, so the figure stays near zero however long the program runs. F9 is pressed on a
# program that sleeps; the time is Quorva's user + system time from the program's start (its
# record appears) to its end (the record goes).
#
#   bench/run-idle.sh [BUILD_DIR] [SECONDS]
#
# Runs on an Xvfb display of its own (Xvfb picks a free one) with openbox, a throwaway home and settings store, and the tests'
# scripted terminal (BUILD_DIR/tests/quorva_test_terminal).
set -eu
build=${1:-build-test}
seconds=${2:-5}
terminal="$build/tests/quorva_test_terminal"
for program in "$build/quorva" "$terminal"; do
    [ -x "$program" ] || { echo "missing $program" >&2; exit 2; }
done
javac=$(command -v javac) || { echo "no javac" >&2; exit 2; }
bin=$(dirname "$(readlink -f "$javac")")

scratch=$(mktemp -d)
trap 'kill "$quorva" "$wm" "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
quorva= wm= xvfb=
. "$(dirname "$0")/own-display.sh"
start_own_display 1024x768x24
export QUORVA_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" LANG=C.UTF-8 \
    TERMINAL="$terminal" QUORVA_TEST_TERMINAL_LOG="$scratch/terminal.log" \
    QUORVA_TEST_TERMINAL_SCRIPT="$scratch/terminal.script"
mkdir -p "$QUORVA_HOME" "$XDG_CONFIG_HOME/quorva" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf 'class Idle {\r\n  public static void main(String[] a) throws Exception {\r\n    Thread.sleep(%d000);\r\n  }\r\n}\r\n' \
    "$seconds" > "$QUORVA_HOME/Idle.java"
printf 'expect 続行するには\nsend k\n' > "$QUORVA_TEST_TERMINAL_SCRIPT"
# An application, the JDK chosen: the settings as Quorva writes them.
{
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quorva]\n'
    for v in WindowWidth:2f8 WindowHeight:258 WindowLeft:10 WindowTop:10 WindowState:0 \
        BGColor:ffffff FontColor:0 FontSize:a; do
        printf '"%s"=dword:%08x\n' "${v%%:*}" "0x${v#*:}"
    done
    printf '"FontName"="ＭＳ ゴシック"\n"TabPos"=dword:00000005\n"ProgType"=dword:00000001\n'
    printf '"binDir"="%s"\n' "$bin"
} > "$XDG_CONFIG_HOME/quorva/registry.reg"

openbox >/dev/null 2>&1 &
wm=$!
"$build/quorva" "$QUORVA_HOME/Idle.java" >/dev/null 2>&1 &
quorva=$!
window=$(xdotool search --sync --pid "$quorva" --name Quorva | head -1)
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 300 300 click 1
xdotool key F9

record="$XDG_RUNTIME_DIR/~\$\$.pid"
cpu() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$quorva/stat"; }
until [ -e "$record" ]; do sleep 0.05; done
start=$(cpu)
began=$(date +%s.%N)
while [ -e "$record" ]; do sleep 0.05; done
ended=$(date +%s.%N)
end=$(cpu)
ticks=$(getconf CLK_TCK)
awk -v t="$((end - start))" -v hz="$ticks" -v a="$began" -v b="$ended" 'BEGIN {
    printf "program ran %.1f s; Quorva used %.0f ms of processor time (%.2f ms a second)\n",
        b - a, 1000 * t / hz, 1000 * t / hz / (b - a) }'
