# The Debian packages lianxi needs, and a helper that installs the missing ones.
build_packages="cmake g++ make libssl-dev"
test_packages="$build_packages libgtest-dev python3 python3-pyte locales faketime strace man-db groff-base dpkg-dev"
windows_packages="g++-mingw-w64-x86-64 wine64 googletest"
fuzz_packages="clang libclang-rt-14-dev"

need_packages() {
  missing=
  for package in "$@"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
      missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing:$missing" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "missing Debian packages; run: sudo apt-get install$missing" >&2
    exit 1
  fi
}
