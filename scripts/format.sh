#!/usr/bin/env bash
# Formats every C++ source of the project with clang-format and the tree's .clang-format.
# Vendored code (third_party/) and build folders are left alone.
#   scripts/format.sh          rewrite the files in place
#   scripts/format.sh --check  change nothing; show each place that would change, fail if any
# CLANG_FORMAT names another binary; the style was measured with clang-format 14.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

mode=(-i)
case "${1:-}" in
  "") ;;
  --check) mode=(--dry-run --Werror) ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

# Tracked and new files alike; .gitignore keeps the build folders out.
mapfile -d '' sources < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' \
                          ':!:third_party/')
[ ${#sources[@]} -eq 0 ] && exit 0
printf '%s\0' "${sources[@]}" | xargs -0 -n 50 "$clang_format" --style=file "${mode[@]}"
