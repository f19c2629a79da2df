#!/usr/bin/env bash
# Formats the given C++ files in place, or every tracked *.cpp/*.h file when none are given.
set -euo pipefail
if [[ $# -gt 0 ]]; then
  exec clang-format -i -- "$@"
fi
cd "$(dirname "${BASH_SOURCE[0]}")/.."
files=()
while IFS= read -r -d '' f; do
  if [[ -f $f ]]; then
    files+=("$f")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
if [[ ${#files[@]} -gt 0 ]]; then
  clang-format -i -- "${files[@]}"
fi
