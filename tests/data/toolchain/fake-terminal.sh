#!/bin/sh
# A terminal for tests: runs its command with one key on stdin, keeps what it printed and what
# its working folder held afterwards.
[ "$1" = "-e" ] && shift
printf 'k' | "$@" > "$QUORVA_TEST_TERMINAL_LOG" 2>&1
ls -A > "$QUORVA_TEST_TERMINAL_LOG.ls"
