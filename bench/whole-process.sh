#!/bin/sh
# Start-up and close of Quorva as whole processes, side by side with a bare Qt window:
# start-up is from starting the program to the first paint of its main window, close is from the
# window manager's close request to the process having ended (bench/window_probe.cpp).
# Rounds alternate the two programs so that a machine that slows down or speeds up affects both.
#
#   bench/whole-process.sh [BUILD_DIR] [ROUNDS] [RUNS_PER_ROUND]
#
# Runs on an Xvfb display of its own, which Xvfb picks among the free ones (never a display another
# program uses), with a throwaway home and settings store. STORE_VALUES=N starts
# the settings store with another key of N values (about 40 bytes each), as a store grown large.
set -eu
build=${1:-build-test}
rounds=${2:-4}
runs=${3:-10}
probe="$build/bench/window_probe"
for program in "$probe" "$build/bench/bare_window" "$build/quorva"; do
    [ -x "$program" ] || { echo "missing $program (build with -DQUORVA_BUILD_BENCH=ON)" >&2; exit 2; }
done

scratch=$(mktemp -d)
xvfb=
trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
. "$(dirname "$0")/own-display.sh"
start_own_display 1280x1024x24
export QUORVA_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if [ "${STORE_VALUES:-0}" -gt 0 ]; then
    mkdir -p "$XDG_CONFIG_HOME/quorva"
    awk -v n="$STORE_VALUES" 'BEGIN {
        print "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Grown]"
        for (i = 0; i < n; i++) printf "\"Value%d\"=\"some text %d\"\n", i, i
    }' > "$XDG_CONFIG_HOME/quorva/registry.reg"
fi

: > "$scratch/bare" && : > "$scratch/quorva"
i=0
while [ "$i" -lt "$rounds" ]; do
    "$probe" "$runs" "$build/bench/bare_window" | grep '^run' >> "$scratch/bare"
    "$probe" "$runs" "$build/quorva" | grep '^run' >> "$scratch/quorva"
    i=$((i + 1))
done

# "run N: painted X ms, closed Y ms, mapped Z ms, window gone W ms" -> the median of X, Y, W.
median() {
    awk -v field="$2" '{ gsub(",", ""); print $(field) }' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_start=$(median "$scratch/bare" 4); bare_close=$(median "$scratch/bare" 7)
quorva_start=$(median "$scratch/quorva" 4); quorva_close=$(median "$scratch/quorva" 7)
bare_gone=$(median "$scratch/bare" 14); quorva_gone=$(median "$scratch/quorva" 14)
count=$(wc -l < "$scratch/quorva")
printf '%-22s %12s %12s %12s\n' "median of $count runs" "start-up ms" "close ms" "window gone"
printf '%-22s %12s %12s %12s\n' "bare Qt window" "$bare_start" "$bare_close" "$bare_gone"
printf '%-22s %12s %12s %12s\n' "Quorva" "$quorva_start" "$quorva_close" "$quorva_gone"
awk -v a="$quorva_start" -v b="$bare_start" -v c="$quorva_close" -v d="$bare_close" \
    -v e="$quorva_gone" -v f="$bare_gone" \
    'BEGIN { printf "%-22s %12.2f %12.2f %12.2f\n", "Quorva / bare", a / b, c / d, e / f }'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
