#!/usr/bin/env bash
# A throwaway MariaDB server for tests, benchmarks and the demo.
#
#   scripts/mariadb-server.sh start  DIR [--fresh] [--port N]
#   scripts/mariadb-server.sh stop   DIR
#   scripts/mariadb-server.sh status DIR
#
# Everything lives under DIR: the data directory, the socket (when the path is
# short enough), the log and DIR/coords.env, which holds the coordinates and the
# administrator's credentials for scripts and tests. The server listens on
# 127.0.0.1 only, on a free port; no system service or system file is touched.
# Passwords are written to coords.env (mode 600) and never printed.
set -euo pipefail

die() { echo "mariadb-server: $*" >&2; exit 1; }

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || die "usage: $0 start|stop|status DIR [--fresh] [--port N]"
shift 2
fresh=0
want_port=
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1 ;;
    --port) want_port=${2:-}; shift ;;
    *) die "unknown option $1" ;;
  esac
  shift
done

find_bin() {
  local b
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
    for p in /usr/sbin /usr/bin /usr/local/sbin /usr/local/bin; do
      [ -x "$p/$b" ] && { echo "$p/$b"; return 0; }
    done
  done
  return 1
}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data="$dir/data"
coords="$dir/coords.env"
pidfile="$dir/mariadbd.pid"
log="$dir/mariadbd.log"

# A unix socket path must stay under ~107 bytes.
socket_path() {
  local s="$dir/mysqld.sock"
  if [ ${#s} -gt 100 ]; then
    s="/tmp/tv-mariadb-$(printf '%s' "$dir" | md5sum | cut -c1-12).sock"
  fi
  echo "$s"
}
sock=$(socket_path)

running_pid() {
  [ -f "$pidfile" ] || return 1
  local pid
  pid=$(cat "$pidfile" 2>/dev/null || true)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  # A killed server nobody has reaped yet is gone all the same.
  if grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; then return 1; fi
  echo "$pid"
}

admin() { "$MARIADB" --no-defaults --protocol=socket --socket="$sock" -uroot "$@"; }

free_port() {
  python3 - "$@" <<'PY'
import socket, sys
want = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1] else 0
def free(p):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p)); return s.getsockname()[1]
    except OSError:
        return 0
    finally:
        s.close()
p = free(want) if want else 0
print(p or free(0))
PY
}

print_coords() {
  # shellcheck disable=SC1090
  . "$coords"
  echo "MariaDB running: host=$TV_MARIADB_HOST port=$TV_MARIADB_PORT socket=$TV_MARIADB_SOCKET admin-user=$TV_MARIADB_ADMIN_USER (password in $coords)"
}

case "$cmd" in
  status)
    if pid=$(running_pid); then
      print_coords
      echo "pid=$pid datadir=$data"
      exit 0
    fi
    echo "MariaDB not running (dir $dir)"
    exit 3
    ;;

  stop)
    if pid=$(running_pid); then
      MARIADB_ADMIN=$(find_bin mariadb-admin mysqladmin || true)
      if [ -n "$MARIADB_ADMIN" ]; then
        "$MARIADB_ADMIN" --no-defaults --protocol=socket --socket="$sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
      else
        kill "$pid" 2>/dev/null || true
      fi
      for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null || true
      fi
      echo "MariaDB stopped (dir $dir)"
    else
      echo "MariaDB was not running (dir $dir)"
    fi
    rm -f "$pidfile"
    exit 0
    ;;

  start) ;;
  *) die "unknown command $cmd (start|stop|status)" ;;
esac

MARIADBD=$(find_bin mariadbd mysqld) || die "mariadbd not found: install Debian's mariadb-server (run: sudo bash scripts/setup.sh)"
INSTALL_DB=$(find_bin mariadb-install-db mysql_install_db) || die "mariadb-install-db not found: install Debian's mariadb-server (run: sudo bash scripts/setup.sh)"
MARIADB=$(find_bin mariadb mysql) || die "the mariadb client is not installed: install Debian's mariadb-client (run: sudo bash scripts/setup.sh)"

if pid=$(running_pid); then
  if [ "$fresh" = 1 ]; then
    bash "$0" stop "$dir" >/dev/null
  else
    print_coords
    exit 0
  fi
fi

if [ "$fresh" = 1 ]; then
  rm -rf "$data" "$coords" "$log"
fi

user_opt=()
[ "$(id -u)" = 0 ] && user_opt=(--user=root)

# Each server keeps its temporary files apart: bootstraps running side by side
# in the shared /tmp remove each other's temporary tables and fail.
tmp="$dir/tmp"
mkdir -p "$tmp"

if [ ! -d "$data/mysql" ]; then
  mkdir -p "$data"
  "$INSTALL_DB" --no-defaults --datadir="$data" --auth-root-authentication-method=normal \
    --skip-test-db "${user_opt[@]}" --tmpdir="$tmp" >"$dir/install.log" 2>&1 \
    || { tail -n 20 "$dir/install.log" >&2; die "mariadb-install-db failed; see $dir/install.log"; }
fi

prev_port=
if [ -f "$coords" ]; then
  prev_port=$(sed -n 's/^TV_MARIADB_PORT=//p' "$coords")
fi
# A port found free may be taken before mariadbd binds it (parallel runs):
# then the server exits at once and another port is tried.
ready=0
for tentativa in 1 2 3; do
  if [ "$tentativa" = 1 ]; then
    port=$(free_port "${want_port:-$prev_port}")
  else
    port=$(free_port)
  fi
  [ -n "$port" ] && [ "$port" != 0 ] || die "no free port on 127.0.0.1"

  rm -f "$sock"
  # setsid: the server must survive the shell that started it (ctest fixtures).
  setsid "$MARIADBD" --no-defaults --datadir="$data" --tmpdir="$tmp" "${user_opt[@]}" \
    --bind-address=127.0.0.1 --port="$port" --socket="$sock" --pid-file="$pidfile" \
    --log-error="$log" --skip-name-resolve --skip-log-bin \
    --innodb-buffer-pool-size=256M --innodb-log-file-size=128M --innodb-flush-log-at-trx-commit=2 \
    --max-allowed-packet=64M --local-infile=1 --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci --max-connections=200 \
    </dev/null >/dev/null 2>&1 &
  server_pid=$!

  for _ in $(seq 1 600); do
    kill -0 "$server_pid" 2>/dev/null || break
    if admin -e "SELECT 1" >/dev/null 2>&1; then ready=1; break; fi
    sleep 0.1
  done
  [ "$ready" = 1 ] && break
  if kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    break  # alive but not answering: trying another port would not help
  fi
done
if [ "$ready" != 1 ]; then
  echo "mariadb-server: the server did not start; last lines of $log:" >&2
  tail -n 20 "$log" >&2 || true
  exit 1
fi
# mariadbd writes its pid file itself; keep ours authoritative for stop/status.
echo "$server_pid" >"$pidfile"

# Administrator reachable over TCP, created once per data directory.
if [ -f "$coords" ] && grep -q '^TV_MARIADB_ADMIN_PASSWORD=' "$coords"; then
  admin_pw=$(sed -n 's/^TV_MARIADB_ADMIN_PASSWORD=//p' "$coords")
else
  admin_pw=$(python3 -c 'import secrets; print(secrets.token_hex(12))')
  admin <<SQL
CREATE USER IF NOT EXISTS 'tv_admin'@'127.0.0.1' IDENTIFIED BY '$admin_pw';
CREATE USER IF NOT EXISTS 'tv_admin'@'localhost' IDENTIFIED BY '$admin_pw';
GRANT ALL PRIVILEGES ON *.* TO 'tv_admin'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'tv_admin'@'localhost' WITH GRANT OPTION;
SQL
fi

umask 077
cat >"$coords" <<EOF
TV_MARIADB_HOST=127.0.0.1
TV_MARIADB_PORT=$port
TV_MARIADB_SOCKET=$sock
TV_MARIADB_ADMIN_USER=tv_admin
TV_MARIADB_ADMIN_PASSWORD=$admin_pw
TV_MARIADB_PID=$server_pid
TV_MARIADB_DIR=$dir
EOF
print_coords
