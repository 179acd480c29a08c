#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
#   scripts/setup.sh          what the normal build, its tests and the program need
#   scripts/setup.sh fuzz     also clang with its sanitizer and libFuzzer runtimes
#                             and the symbolizer, for the sanitizer and fuzz build
# Safe to run again: it only calls apt when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgmp-dev libmpfr-dev libpcre2-dev libicu-dev libstemmer-dev
  libgtest-dev libbenchmark-dev
  python3 python3-sympy python3-mpmath
  libimgui-dev libglfw3-dev libgl-dev libx11-dev libfreetype-dev
  librsvg2-dev libcairo2-dev libfontconfig-dev libpng-dev libxml2-utils
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth
)
# libclang-rt-dev holds the ASan, UBSan and libFuzzer runtimes; llvm the
# symbolizer that turns their reports' addresses into file:line.
FUZZ_PACKAGES=(clang libclang-rt-dev llvm)

for arg in "$@"; do
  case "$arg" in
    fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    *)
      echo "setup: unknown argument '$arg'; the only one is 'fuzz' (adds clang and its sanitizer and libFuzzer runtimes)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
