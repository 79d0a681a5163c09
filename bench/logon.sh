#!/usr/bin/env bash
# logon.sh -- a whole client process that logs on with a password, runs one statement and exits:
# ruvosql against a private ruvodb beside psql against a private PostgreSQL 15 cluster whose user
# logs on with SCRAM-SHA-256, in one run, the two clients taking turns.
#
# Both servers live in temporary folders made here (Unix sockets only, no TCP) and are stopped and
# removed at the end. Each sample is the wall time of one client process, from the shell's fork to
# its exit, taken with bash's $EPOCHREALTIME around the same kind of command line.
#
# usage: bench/logon.sh --ruvodb FILE --ruvosql FILE [--runs N] [--rounds N]
#   --ruvodb FILE    the ruvodb program
#   --ruvosql FILE   the ruvosql program
#   --runs N         samples per client and round (default 20)
#   --rounds N       alternations between the clients (default 5)
# Environment: PGBIN (default /usr/lib/postgresql/15/bin). Run as root (the cluster then runs as
# the "postgres" user) or as a user who may run initdb.

set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
RUVODB="" RUVOSQL="" RUNS=20 ROUNDS=5
PASSWORD='Logon-Bench-7'

die() { echo "logon: $*" >&2; exit 2; }
count() { [[ $2 =~ ^[1-9][0-9]*$ ]] || die "$1 needs a positive number"; }
while [ $# -gt 0 ]; do
  case $1 in
    --ruvodb) [ $# -ge 2 ] || die "$1 needs a value"; RUVODB=$2; shift 2 ;;
    --ruvosql) [ $# -ge 2 ] || die "$1 needs a value"; RUVOSQL=$2; shift 2 ;;
    --runs) [ $# -ge 2 ] || die "$1 needs a value"; count "$1" "$2"; RUNS=$2; shift 2 ;;
    --rounds) [ $# -ge 2 ] || die "$1 needs a value"; count "$1" "$2"; ROUNDS=$2; shift 2 ;;
    -h|--help) sed -n '2,/^$/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) die "unknown argument '$1' (see --help)" ;;
  esac
done
[ -x "$RUVODB" ] || die "no ruvodb program (--ruvodb)"
[ -x "$RUVOSQL" ] || die "no ruvosql program (--ruvosql)"
[ -x "$PGBIN/initdb" ] || die "no PostgreSQL in $PGBIN (set PGBIN)"
RUVODB=$(realpath "$RUVODB") RUVOSQL=$(realpath "$RUVOSQL")

if [ "$(id -u)" = 0 ]; then as_pg() { runuser -u postgres -- "$@"; }; else as_pg() { "$@"; }; fi

WORK=$(mktemp -d /tmp/logon-bench-XXXXXX)
PGDIR=$(mktemp -d /tmp/logon-bench-pg-XXXXXX)
[ "$(id -u)" = 0 ] && chown postgres: "$PGDIR"
RUVODB_PID=""
cleanup() {
  [ -n "$RUVODB_PID" ] && kill -TERM "$RUVODB_PID" 2>/dev/null && wait "$RUVODB_PID" 2>/dev/null
  as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$WORK" "$PGDIR"
}
trap cleanup EXIT

# ---- ruvodb: a data directory, the account BENCH, the server on ORCL.
export RUVODB_RUNTIME_DIR=$WORK/run
RUVODB_PASSWORD=$PASSWORD "$RUVODB" --data "$WORK/data" --init >/dev/null \
  || die "ruvodb --init failed"
await_ruvodb() {
  for _ in $(seq 600); do [ -S "$RUVODB_RUNTIME_DIR/ORCL.sock" ] && return; sleep 0.1; done
  cat "$WORK/ruvodb.log" >&2; die "ruvodb did not serve"
}
"$RUVODB" --data "$WORK/data" >"$WORK/ruvodb.log" 2>&1 &
RUVODB_PID=$!
await_ruvodb
printf 'create user bench identified by "%s";\ngrant create session to bench;\n' "$PASSWORD" \
  >"$WORK/setup.sql"
RUVOSQL_PASSWORD=$PASSWORD "$RUVOSQL" -s --strict system @"$WORK/setup.sql" </dev/null >/dev/null \
  || die "could not create the ruvodb account"
echo 'select 1 from dual;' >"$WORK/one.sql"
# Served again, so that the first logon timed below is the account's first in a server's life.
kill -TERM "$RUVODB_PID"; wait "$RUVODB_PID" || die "ruvodb did not stop cleanly"
"$RUVODB" --data "$WORK/data" >"$WORK/ruvodb.log" 2>&1 &
RUVODB_PID=$!
await_ruvodb

# ---- PostgreSQL: trust for the superuser, SCRAM-SHA-256 for the benchmark user.
as_pg "$PGBIN/initdb" -D "$PGDIR/data" -U postgres --auth=trust --encoding=UTF8 --no-locale \
  >"$WORK/initdb.log" 2>&1 || { cat "$WORK/initdb.log" >&2; die "initdb failed"; }
as_pg sh -c "cat >> '$PGDIR/data/postgresql.conf'" <<EOF
listen_addresses = ''
unix_socket_directories = '$PGDIR'
password_encryption = 'scram-sha-256'
EOF
as_pg sh -c "printf 'local all bench scram-sha-256\nlocal all all trust\n' > '$PGDIR/data/pg_hba.conf'"
as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/server.log" -w start >/dev/null \
  || die "PostgreSQL did not start"
"$PGBIN/psql" -X -q -h "$PGDIR" -U postgres -d postgres \
  -c "create role bench login password '$PASSWORD'" >/dev/null
VERIFIER=$("$PGBIN/psql" -X -A -t -h "$PGDIR" -U postgres -d postgres \
  -c "select rolpassword from pg_authid where rolname = 'bench'")
[[ $VERIFIER == SCRAM-SHA-256\$4096:* ]] || die "the PostgreSQL user has no SCRAM-SHA-256 verifier"

# ---- The two clients; each must answer 1, and refuse a wrong password.
run_ruvosql() {
  RUVOSQL_PASSWORD=$1 "$RUVOSQL" -s --strict bench @"$WORK/one.sql" </dev/null
}
run_psql() {
  PGPASSWORD=$1 "$PGBIN/psql" -X -q -A -t -h "$PGDIR" -U bench -d postgres -c 'select 1' </dev/null
}
now_us() { local t=${EPOCHREALTIME/./}; echo "$((10#$t))"; }

start=$(now_us)
run_ruvosql "$PASSWORD" | grep -q '^ *1$' || die "ruvosql did not answer 1"
FIRST_RUVOSQL=$(($(now_us) - start))
run_psql "$PASSWORD" | grep -qx 1 || die "psql did not answer 1"
if run_ruvosql wrong-password >/dev/null 2>&1; then die "ruvodb took a wrong password"; fi
if run_psql wrong-password >/dev/null 2>&1; then die "PostgreSQL took a wrong password"; fi

declare -a RUVOSQL_US PSQL_US RUVOSQL_START_US PSQL_START_US
sample() {  # sample ARRAY COMMAND...: one timed process, its time appended to ARRAY
  local -n into=$1; shift
  local t0; t0=$(now_us)
  "$@" >/dev/null 2>&1 || die "'$*' failed during the timed runs"
  into+=($(($(now_us) - t0)))
}
for _ in $(seq "$ROUNDS"); do
  for _ in $(seq "$RUNS"); do
    sample RUVOSQL_US run_ruvosql "$PASSWORD"
    sample PSQL_US run_psql "$PASSWORD"
    # The bare process start of each client, no database: what the logon is compared on top of.
    sample RUVOSQL_START_US "$RUVOSQL" --help
    sample PSQL_START_US "$PGBIN/psql" --version
  done
done

median_ms() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "# logon: ruvosql vs psql $("$PGBIN/postgres" --version | awk '{ print $3 }') (SCRAM-SHA-256)" \
     "-- $(date -u '+%Y-%m-%d %H:%M:%S UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# host: nproc=$(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "# medians of $((RUNS * ROUNDS)) processes each, ms"
r=$(median_ms "${RUVOSQL_US[@]}") p=$(median_ms "${PSQL_US[@]}")
rs=$(median_ms "${RUVOSQL_START_US[@]}") ps=$(median_ms "${PSQL_START_US[@]}")
printf '%-44s %10s %10s %7s\n' "" ruvosql psql ratio
printf '%-44s %10s %10s %7s\n' "log on, one statement, exit" "$r" "$p" "$(ratio "$r" "$p")"
printf '%-44s %10s %10s %7s\n' "process start only (--help / --version)" "$rs" "$ps" "$(ratio "$rs" "$ps")"
printf '%-44s %10s\n' "ruvosql, first logon after the server started" \
  "$(awk -v t="$FIRST_RUVOSQL" 'BEGIN { printf "%.1f", t / 1000 }')"
