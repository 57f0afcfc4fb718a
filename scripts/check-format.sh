#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format (.clang-format) makes of
# it, naming the files; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
    grep -E '^[^ ].*\.(cpp|h):[0-9]+:[0-9]+: ' "$report" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    echo "format with: clang-format -i FILE ..."
    exit 1
fi
echo "format ok"
