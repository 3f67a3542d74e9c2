#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds,
# then starts the workbench ("run"), runs every test ("test") or stops there ("build").
# "test" runs the suite in the normal build, fuzzes the parameter-file reader for a minute
# and runs the suite again built with the sanitizers; each build has a directory of its own.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${PARVELLE_BUILD_DIR:-$here/build}"
packages=(build-essential cmake ninja-build pkg-config git
          clang libclang-rt-14-dev
          qtbase5-dev libopencv-dev libapriltag-dev libexpat1-dev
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

# configure_and_build DIR TARGET [CMAKE ARGUMENTS...]
configure_and_build() {
  local dir="$1" target="$2"
  shift 2
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${PARVELLE_BUILD_TYPE:-RelWithDebInfo}" "$@"
  cmake --build "$dir" --parallel --target "$target"
}

run_suite() {
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
}

# New inputs go to the build's own corpus; the committed seeds stay as they are.
run_fuzz() {
  local dir="$1"
  mkdir -p "$dir/corpus"
  "$dir/tests/fuzz/param_file_fuzz" -max_total_time=60 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/corpus" "$here/tests/fuzz/corpus"
}

case "${1:-}" in
  run)
    install_missing
    configure_and_build "$build" all
    exec "$build/workbench/parvelle"
    ;;
  build)
    install_missing
    configure_and_build "$build" all
    ;;
  test)
    install_missing
    configure_and_build "$build" all
    run_suite "$build"
    CC=clang CXX=clang++ configure_and_build "$build-fuzz" param_file_fuzz -DSV_FUZZ=ON
    run_fuzz "$build-fuzz"
    configure_and_build "$build-sanitize" all -DSV_SANITIZE=ON
    run_suite "$build-sanitize"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
