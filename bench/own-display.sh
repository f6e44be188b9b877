# Sourced by the whole-process scripts: starts an Xvfb display of the size given ($1, e.g.
# 1280x1024x24) that Xvfb itself picks among the free ones, so that a benchmark never drives a
# display another program uses; sets DISPLAY to it and `xvfb` to its process, which the caller
# ends. Needs `scratch`, the caller's private folder.
start_own_display() {
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    until [ -s "$scratch/display" ]; do
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 2; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$scratch/display")"
    export DISPLAY
}
