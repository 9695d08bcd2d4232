#!/usr/bin/env bash
# Checks the package made by gera_pacote.sh: its name, version and fields, that
# it depends on every runtime package the program needs and on no build tool,
# and that it installs only under /usr, with the menu entry and the icon.
# Usage: confere_metadados.sh OUT_DIR VERSION
set -uo pipefail
out=$1
versao=$2
arch=$(dpkg --print-architecture)
deb="$out/tarvelle_${versao}_${arch}.deb"
falhas=0
falha() { echo "FAIL: $*" >&2; falhas=$((falhas + 1)); }

[ -f "$deb" ] || { echo "FAIL: $deb missing (file name)" >&2; exit 1; }
dpkg-deb -I "$deb" >/dev/null || falha "dpkg-deb -I cannot read the package"

campo() { dpkg-deb -f "$deb" "$1"; }
[ "$(campo Package)" = tarvelle ] || falha "Package is '$(campo Package)'"
[ "$(campo Version)" = "$versao" ] || falha "Version is '$(campo Version)'"
[ "$(campo Architecture)" = "$arch" ] || falha "Architecture is '$(campo Architecture)'"
[ -n "$(campo Maintainer)" ] || falha "no Maintainer"
[ -n "$(campo Description)" ] || falha "no Description"

# Depends as a list of package names (alternatives and versions dropped).
mapfile -t depende < <(campo Depends | tr ',' '\n' | sed -E 's/\|.*//; s/\(.*\)//; s/^ +//; s/ +$//' | grep -v '^$')
tem() { printf '%s\n' "${depende[@]}" | grep -qx "$1"; }

# The runtime pieces Qt loads by name rather than by link: the platform
# plugins, both SQL drivers, the SVG icon engine; and what opens exported files.
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-mysql \
         libqt6svg6 qt6-qpa-plugins libmariadb3 libsqlite3-0 xdg-utils; do
  tem "$p" || falha "Depends lacks $p"
done
# Every library the program links comes from a package it depends on.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for lib in $(objdump -p "$out/raiz/usr/bin/tarvelle" | awk '/NEEDED/ {print $2}'); do
  dono=$(dpkg -S "*/$multiarch/$lib" 2>/dev/null | grep -v -- '-dev' | head -n1 | cut -d: -f1)
  if [ -z "$dono" ]; then
    falha "no installed package provides $lib"
  else
    tem "$dono" || falha "Depends lacks $dono (provides $lib)"
  fi
done
# Each name is a real package of this distribution.
for p in "${depende[@]}"; do
  apt-cache show "$p" >/dev/null 2>&1 || falha "Depends names unknown package '$p'"
done
# Nothing that only builds.
for p in "${depende[@]}"; do
  case "$p" in
    *-dev|*-dev-tools|build-essential|cmake|gcc|g++|gcc-*|g++-*|clang*|make|pkg-config|ccache|libgtest*|googletest|mariadb-server*)
      falha "Depends names build tool or server '$p'" ;;
  esac
done

# Files: everything under /usr; the program, the menu entry, the icon.
lista=$(dpkg-deb -c "$deb" | awk '{print $NF}')
while IFS= read -r f; do
  case "$f" in
    ./|./usr/|./usr/*) ;;
    *) falha "file outside /usr: $f" ;;
  esac
done <<<"$lista"
for f in ./usr/bin/tarvelle ./usr/share/applications/tarvelle.desktop \
         ./usr/share/icons/hicolor/scalable/apps/tarvelle.svg; do
  grep -qx -- "$f" <<<"$lista" || falha "package lacks $f"
done
[ "$(grep -c '^\./usr/bin/.' <<<"$lista")" -eq 1 ] || falha "more than the program in /usr/bin"
dpkg-deb -c "$deb" | awk '$NF == "./usr/bin/tarvelle" {print $1}' | grep -q '^-rwxr-xr-x$' ||
  falha "/usr/bin/tarvelle is not executable"

# The menu entry: Portuguese texts, category Office, runs the program, shows the icon.
desk="$out/raiz/usr/share/applications/tarvelle.desktop"
chave() { sed -n "s/^$1=//p" "$desk" | head -n1; }
[ "$(head -n1 "$desk")" = "[Desktop Entry]" ] || falha "desktop entry lacks its group"
[ "$(chave Type)" = Application ] || falha "Type is '$(chave Type)'"
[ "$(chave Name)" = Tarvelle ] || falha "Name is '$(chave Name)'"
[ "$(chave GenericName)" = "Pedidos de venda" ] || falha "GenericName is '$(chave GenericName)'"
[ -n "$(chave Comment)" ] || falha "no Comment"
chave Categories | tr ';' '\n' | grep -qx Office || falha "Categories lack Office"
[ "$(chave Exec | cut -d' ' -f1)" = tarvelle ] || falha "Exec is '$(chave Exec)'"
[ "$(chave Icon)" = tarvelle ] || falha "Icon is '$(chave Icon)'"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desk" || falha "desktop-file-validate"
fi
grep -q '<svg' "$out/raiz/usr/share/icons/hicolor/scalable/apps/tarvelle.svg" || falha "icon is not SVG"

if [ "$falhas" -ne 0 ]; then
  echo "$falhas problem(s) in $deb" >&2
  exit 1
fi
echo "confere_metadados: $deb ok"
