#!/usr/bin/env bash
# Starts the workbench on a virtual X display and saves a picture of the whole
# screen: bash tools/screenshot.sh [output.png] (default build/screenshot.png).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${PARVELLE_BUILD_DIR:-$here/build}"
out=$(realpath -m "${1:-$build/screenshot.png}")
settle="${PARVELLE_SCREENSHOT_WAIT:-3}"

bash "$here/tools/parvelle.sh" build

xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" bash -c '
  "$1" & program=$!
  sleep "$2"
  import -window root "$3"
  kill "$program"
  wait "$program" 2>/dev/null || true
' screenshot "$build/workbench/parvelle" "$settle" "$out"
echo "screenshot: $out"
