#!/usr/bin/env bash
# Runs clang-tidy's bug-prone and concurrency checks (.clang-tidy says which, and why some are
# left out) over the program's sources as the build compiles them: each library's unity batches
# and the sources kept out of them. Any finding fails. With BRODELLE_TIDY_SINCE=<commit>, only
# the batches holding a source a change since that commit may have touched (scripts/affected.py).
# usage: tidy_check.sh <build folder with compile_commands.json>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tidy_check.sh <build folder>}" && pwd)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" \
                               "${BRODELLE_TIDY_SINCE:-}" <<'PY'
import json, os, re, sys
commands, root, since = sys.argv[1], sys.argv[2], sys.argv[3]
touched = None
if since:
    sys.path.insert(0, os.path.join(root, "scripts"))
    from affected import affected
    touched = {os.path.join(root, p) for p in affected(root, since)}
for entry in json.load(open(commands)):
    f = entry["file"]
    # The program's own code: no tests, fuzzers, benchmarks, generated resources or the tests'
    # precompiled header.
    if any(p in f for p in ("/tests/", "_test.dir/", "_test_support.dir/", "/fuzz/", "/bench/",
                            "/.rcc/", "cmake_pch", "/e2e/")):
        continue
    if touched is not None:
        if f.endswith(".cxx"):
            held = set(re.findall(r'#include "([^"]+)"', open(f).read()))
        else:
            held = {f}
        if not held & touched:
            continue
    print(f)
PY
)
echo "clang-tidy over ${#sources[@]} batches and sources"
((${#sources[@]})) || exit 0
log=$build/tidy.log
printf '%s\0' "${sources[@]}" |
  xargs -0 -n 1 -P "$(nproc)" "$tidy" -p "$build" --quiet >"$log" 2>/dev/null || true
if grep -a -E '(warning|error):' "$log"; then
  echo "clang-tidy: the findings above (.clang-tidy says what is left out, and why)" >&2
  exit 1
fi
echo "clang-tidy: no findings"
