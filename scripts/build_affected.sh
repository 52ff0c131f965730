#!/usr/bin/env bash
# Compiles, in a configured build folder, every translation unit (a unity batch or a source of
# its own, tests included) that holds a source or header a change since <commit> may have
# broken (scripts/affected.py): the objects only, with the folder's compiler and warnings.
# usage: build_affected.sh <build folder> <commit>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: build_affected.sh <build folder> <commit>}" && pwd)
since=${2:?usage: build_affected.sh <build folder> <commit>}
mapfile -t objects < <(python3 - "$build" "$root" "$since" <<'PY'
import json, os, re, shlex, sys
build, root, since = sys.argv[1:4]
sys.path.insert(0, os.path.join(root, "scripts"))
from affected import affected
touched = {os.path.join(root, p) for p in affected(root, since)}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    f = entry["file"]
    held = set(re.findall(r'#include "([^"]+)"', open(f).read())) if f.endswith(".cxx") else {f}
    if not held & touched:
        continue
    args = shlex.split(entry["command"])
    if "-o" in args:
        print(args[args.index("-o") + 1])
PY
)
echo "${#objects[@]} translation units hold what changed since ${since:0:12}"
((${#objects[@]})) || exit 0
ninja -C "$build" -j "$(nproc)" "${objects[@]}"
