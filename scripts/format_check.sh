#!/usr/bin/env bash
# Checks, changing nothing, that the tree's C++ sources are formatted as .clang-format says, and
# that every macro a source defines is undefined by its end: a unity batch compiles sources one
# after another, where a macro left defined reaches the next.
# `clang-format-14 -i FILE...` formats the files it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h')
# One version formats alike everywhere: another one's rules move lines the tree has settled.
format=clang-format-14
if ! command -v "$format" >/dev/null || [[ $("$format" --version) != *" 14."* ]]; then
  echo "format_check: needs $format (Debian 12's clang-format 14)" >&2
  exit 1
fi
status=0
"$format" --dry-run --Werror "${sources[@]}" || status=1

mapfile -d '' bodies < <(git ls-files -z -- '*.cpp')
awk '/^[ \t]*#[ \t]*define[ \t]/ { name = $0; sub(/^[ \t]*#[ \t]*define[ \t]+/, "", name)
                                   sub(/[^A-Za-z0-9_].*$/, "", name); open[FILENAME, name] = FNR }
     /^[ \t]*#[ \t]*undef[ \t]/  { name = $0; sub(/^[ \t]*#[ \t]*undef[ \t]+/, "", name)
                                   sub(/[^A-Za-z0-9_].*$/, "", name); delete open[FILENAME, name] }
     END { for (k in open) { split(k, at, SUBSEP)
                             printf "%s:%d: %s is still defined at the end of the file\n",
                                    at[1], open[k], at[2]; left = 1 }
           exit left }' "${bodies[@]}" || status=1
exit $status
