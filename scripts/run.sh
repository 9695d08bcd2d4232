#!/usr/bin/env bash
# Builds Tarvelle and starts it on the demo working directory ./demo, with the
# demo company server running and a provision.ini pointing at it.
# Usage: bash scripts/run.sh [extra tarvelle options...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# Say it at once, before a build, when there is nothing to show the window on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "tarvelle: no graphical display here (DISPLAY is empty); run it under Xvfb: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tarvelle

demo="$root/demo"
mkdir -p "$demo"
# Starts (or reuses) the demo company server and writes demo/provision.ini.
bash scripts/demo-server.sh start "$demo"

exec "$root/$BUILD_DIR/src/app/tarvelle" --workdir "$demo" "$@"
