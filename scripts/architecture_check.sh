#!/usr/bin/env bash
# Checks that ARCHITECTURE.md and its topic pages (docs/architecture/) name only what exists:
# every folder of the map's layer list, every path they quote (a folder, a file, or a source
# named without its extension) and every CMake library they quote.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
doc=$root/ARCHITECTURE.md
cd "$root"
missing=0
pages=("$doc" docs/architecture/*.md)
say() {
  echo "ARCHITECTURE.md or its topic pages name $1, which does not exist" >&2
  missing=1
}

# The layer list: top-level folders at the margin, their subfolders indented by two.
top=
while IFS= read -r line; do
  if [[ $line =~ ^([a-z.][a-z0-9_./-]*/)\  ]]; then
    top=${BASH_REMATCH[1]}
    [[ -d $top ]] || say "the folder $top"
  elif [[ $line =~ ^\ \ ([a-z][a-z0-9_]*/)\  ]]; then
    [[ -d $top${BASH_REMATCH[1]} ]] || say "the folder $top${BASH_REMATCH[1]}"
  fi
done < <(sed -n '/^## Layers, bottom up/,/^## /{/^```$/,/^```$/p}' "$doc")

# Quoted paths: a name with a slash and no spaces, under a folder of the tree.
while IFS= read -r quoted; do
  path=${quoted%%:*}
  path=${path%/}
  [[ $path == */* && -e ${path%%/*} ]] || continue
  [[ -e $path || -e $path.h || -e $path.cpp ]] || say "the path $path"
done < <(grep -ho '`[A-Za-z0-9_.][A-Za-z0-9_./:-]*/[A-Za-z0-9_./:-]*`' "${pages[@]}" | tr -d '`' | sort -u)

# Quoted libraries: a name of the build's library families.
targets=$(grep -rhoE --include=CMakeLists.txt \
  '(brodelle_add_library|add_library|add_executable)\( *[A-Za-z0-9_-]+' . |
  sed -E 's/.*\( *//' | sort -u)
while IFS= read -r name; do
  grep -qxF "$name" <<<"$targets" || say "the library $name"
done < <(grep -hoE '`(os|os_[a-z0-9_]+|rt_[a-z0-9_]+|runtime|engine|engine_[a-z0-9_]+|hoopkit|platform_[a-z0-9_]+)`' "${pages[@]}" |
         tr -d '`' | sort -u)
exit $missing
