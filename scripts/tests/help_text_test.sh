#!/usr/bin/env bash
# A program's --help prints its usage text exactly, ends with success, and the manual page built
# from the same text has its name, synopsis and an entry for every option of the text.
# Usage: help_text_test.sh PROGRAM USAGE_TEXT MANUAL_PAGE
set -euo pipefail
program=$1 usage=$2 page=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

shown=$("$program" --help) || fail "$program --help ended with $?"
[ "$shown" = "$(cat "$usage")" ] || fail "$program --help prints something else than $usage: $shown"

text=$(sed 's/\\-/-/g' "$page")
name=$(basename "$program")
grep -q "^\.TH ${name^^} 1 " <<<"$text" || fail "$page has no title line for $name"
grep -qx "\.SH SYNOPSIS" <<<"$text" || fail "$page has no synopsis"
while IFS= read -r term; do
  grep -qxF ".B $term" <<<"$text" || fail "$page has no entry for '$term'"
done < <(grep -E '^  -' "$usage" | sed -E 's/^  //; s/  +.*$//')
echo "$name --help and manual page: ok"
