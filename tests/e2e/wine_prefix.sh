#!/bin/sh
# start: makes the Wine prefix (once; about 15 s) and keeps one wineserver running for the
# whole test run, so that each test's program starts quickly. stop: ends that wineserver.
set -eu
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
[ -x "$server" ] || server=/usr/lib/wine/wineserver
case "$1" in
start)
  # wineboot may complain about the 32-bit half that a 64-bit-only Wine lacks; the prefix is
  # usable all the same.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$server" -w  # the registry is written when the server ends
  fi
  [ -f "$WINEPREFIX/system.reg" ]
  "$server" -p </dev/null >/dev/null 2>&1 || true  # fails when one already runs
  # Start Wine's own services now, with no output: whichever program starts them first
  # lends them its standard streams, and a test runner waits for those to close.
  "$wine" wineboot </dev/null >/dev/null 2>&1 || true
  ;;
stop)
  "$server" -k 2>/dev/null || true
  ;;
esac
