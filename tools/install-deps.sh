#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the project.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
# The last line is for the tests and benchmarks only: libjpeg-turbo writes
# test images and is the reference JPEG decode, Google Benchmark times ours.
# librsvg, Cairo, FreeType and the DejaVu and Comfortaa fonts draw the data
# set at build time (tools/datagen).
$sudo apt-get install -y --no-install-recommends \
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev \
  libgtest-dev libgmock-dev \
  libsdl2-dev libgl-dev libgl1-mesa-dri \
  zlib1g-dev libpng-dev libwebp-dev libpugixml-dev liblzo2-dev libogg-dev libvorbis-dev \
  libx11-dev xvfb xauth \
  libcairo2-dev librsvg2-dev libfreetype-dev fonts-dejavu-core fonts-comfortaa
