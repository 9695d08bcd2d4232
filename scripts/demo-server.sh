#!/usr/bin/env bash
# The demo company server: a private MariaDB on 127.0.0.1 holding the fictional
# "Distribuidora Serra Azul", and the provisioning file that points a Tarvelle
# installation at it.
#
#   scripts/demo-server.sh start  [DEMO_DIR]   (default ./demo)
#   scripts/demo-server.sh stop   [DEMO_DIR]
#   scripts/demo-server.sh status [DEMO_DIR]
#
# start is idempotent: the server's data lives in DEMO_DIR/mariadb and the demo
# database is loaded on the first start only. Every start (re)writes
# DEMO_DIR/provision.ini with the current coordinates. Passwords stay in files
# readable by the owner only and are never printed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}
demo=${2:-./demo}
[ -n "$cmd" ] || { echo "usage: $0 start|stop|status [DEMO_DIR]" >&2; exit 1; }
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
srv="$demo/mariadb"
credenciais="$srv/demo.env"
marca="$srv/.demo-carregado"

BANCO=tarvelle_demo
USUARIO=vendedor_demo

case "$cmd" in
  stop)
    exec bash "$here/mariadb-server.sh" stop "$srv" ;;
  status)
    bash "$here/mariadb-server.sh" status "$srv" || exit $?
    [ -f "$demo/provision.ini" ] && echo "provisioning file: $demo/provision.ini"
    exit 0 ;;
  start) ;;
  *) echo "demo-server: unknown command $cmd (start|stop|status)" >&2; exit 1 ;;
esac

bash "$here/mariadb-server.sh" start "$srv" >/dev/null
# shellcheck disable=SC1090
. "$srv/coords.env"
MARIADB=$(command -v mariadb || command -v mysql)
root() { "$MARIADB" --no-defaults --protocol=socket --socket="$TV_MARIADB_SOCKET" -uroot "$@"; }

umask 077
if [ ! -f "$credenciais" ]; then
  echo "DEMO_SENHA=$(python3 -c 'import secrets; print(secrets.token_hex(8))')" >"$credenciais"
fi
# shellcheck disable=SC1090
. "$credenciais"

if [ ! -f "$marca" ]; then
  echo "demo-server: loading the demo company into $BANCO ..."
  root <<SQL
CREATE DATABASE IF NOT EXISTS $BANCO CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS '$USUARIO'@'127.0.0.1' IDENTIFIED BY '$DEMO_SENHA';
CREATE USER IF NOT EXISTS '$USUARIO'@'localhost' IDENTIFIED BY '$DEMO_SENHA';
GRANT ALL PRIVILEGES ON $BANCO.* TO '$USUARIO'@'127.0.0.1';
GRANT ALL PRIVILEGES ON $BANCO.* TO '$USUARIO'@'localhost';
SQL
  python3 "$here/demo/gera_empresa.py" --demo | root "$BANCO"
  touch "$marca"
fi

umask 022
cat >"$demo/provision.ini" <<EOF
COPIA=DEMO01
EMPRESA=Distribuidora Serra Azul Ltda
VENDEDOR=3
NOME_VEN=Carlos Andrade
SERVER_VEN=127.0.0.1:$TV_MARIADB_PORT
BD_VEN=$BANCO
BD_USER=$USUARIO
BD_SENHA=$DEMO_SENHA
EOF
chmod 600 "$demo/provision.ini"

echo "Demo company server running: host=127.0.0.1 port=$TV_MARIADB_PORT database=$BANCO user=$USUARIO"
echo "Provisioning file: $demo/provision.ini (password inside, not shown)"
