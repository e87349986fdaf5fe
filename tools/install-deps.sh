#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the project:
# those that tools/packages.txt names. Raises itself through sudo when not root.
set -euo pipefail
mapfile -t packages < <(sed 's/#.*//' "$(dirname "$0")/packages.txt" | tr -s ' \t' '\n' | sed '/^$/d')
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "$0: run this as root (there is no sudo here)" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"
