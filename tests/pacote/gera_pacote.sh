#!/usr/bin/env bash
# Builds the Debian package from a build tree and unpacks it.
# Usage: gera_pacote.sh BUILD_DIR OUT_DIR
# Leaves OUT_DIR/tarvelle_<version>_<arch>.deb and its files under OUT_DIR/raiz.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# cpack installs from the build tree: the program must be built already.
test -x "$build/src/app/tarvelle" || { echo "gera_pacote: $build/src/app/tarvelle not built" >&2; exit 1; }
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$out/cpack") >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
deb=$(find "$out/cpack" -maxdepth 1 -name 'tarvelle_*.deb' | head -n1)
test -n "$deb" || { echo "gera_pacote: cpack made no tarvelle_*.deb" >&2; cat "$out/cpack.log" >&2; exit 1; }
mv "$deb" "$out/"
rm -rf "$out/cpack"
dpkg-deb -x "$out/$(basename "$deb")" "$out/raiz"
echo "gera_pacote: $out/$(basename "$deb")"
