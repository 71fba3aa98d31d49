#!/bin/sh
# Builds the zh_CN.GBK locale into a private directory (no root needed), once.
set -e
dir=$1
[ -f "$dir/zh_CN.GBK/LC_CTYPE" ] && exit 0
mkdir -p "$dir"
# localedef warns about the charmap; a usable locale is still written.
localedef -i zh_CN -f GBK "$dir/zh_CN.GBK" 2>/dev/null || [ -f "$dir/zh_CN.GBK/LC_CTYPE" ]
