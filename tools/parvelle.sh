#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds,
# then starts the workbench ("run"), runs every test ("test") or stops there ("build").
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${PARVELLE_BUILD_DIR:-$here/build}"
packages=(build-essential cmake ninja-build pkg-config git
          qtbase5-dev libopencv-dev libapriltag-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation fonts-dejavu-core
          xvfb xauth imagemagick)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure_and_build() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PARVELLE_BUILD_TYPE:-RelWithDebInfo}" "$@"
  cmake --build "$build" --parallel
}

case "${1:-}" in
  run)
    install_missing
    configure_and_build
    exec "$build/workbench/parvelle"
    ;;
  build)
    install_missing
    configure_and_build
    ;;
  test)
    install_missing
    configure_and_build
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
