#!/bin/sh
# Runs one conformance case: plsqlrun on the .sql script, stdout compared byte for byte
# with the .expected file. A crash or a usage error fails the case even when the output
# matches, since plsqlrun must only ever exit 0 (all units ran) or 1 (some unit failed).
# usage: run-case.sh PLSQLRUN CASE.sql CASE.expected
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 PLSQLRUN CASE.sql CASE.expected" >&2
  exit 2
fi
plsqlrun=$1 script=$2 expected=$3
if [ ! -f "$expected" ]; then
  echo "missing expected output: $expected" >&2
  exit 1
fi
actual=$(mktemp) || exit 1
trap 'rm -f "$actual"' EXIT
"$plsqlrun" --user SCOTT "$script" >"$actual" </dev/null
rc=$?
status=0
if [ "$rc" -ne 0 ] && [ "$rc" -ne 1 ]; then
  echo "plsqlrun exited with status $rc (expected 0 or 1)"
  status=1
fi
if ! cmp -s "$expected" "$actual"; then
  echo "stdout differs from $expected (--- expected, +++ actual):"
  diff -u "$expected" "$actual" | sed '1,2d'
  status=1
fi
exit $status
