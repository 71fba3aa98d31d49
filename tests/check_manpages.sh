#!/bin/sh
# Formats every manual page and fails on any warning. groff cannot break lines of Chinese
# text (it has no spaces), so for the Chinese pages only that one warning is turned off.
set -eu
man=$1
status=0
for page in "$man"/*.1 "$man"/zh_CN/*.1; do
  case "$page" in */zh_CN/*) quiet="-Wbreak" ;; *) quiet="" ;; esac
  warnings=$(groff -ww $quiet -k -man -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"; status=1
  fi
done
exit $status
