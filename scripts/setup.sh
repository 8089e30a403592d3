#!/usr/bin/env bash
# Installs the Debian packages that building and testing Corvane need;
# "setup.sh bench" also the terminal programs the benchmarks measure
# Corvane against. Idempotent: packages already present are left alone,
# and apt is only touched when something is missing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libncurses-dev libtelnet-dev libpulse-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev
  clang libclang-rt-14-dev
  lrzsz tmux python3
  inetutils-telnetd valgrind
  libssh-dev openssh-server openssh-client
  libsqlite3-dev graphviz
  liblua5.4-dev
)
if [ "${1:-}" = bench ]; then
  packages+=(picocom minicom bc procps)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
