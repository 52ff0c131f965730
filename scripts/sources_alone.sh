#!/usr/bin/env bash
# Compiles every source of the tree on its own, syntax only, as a build without unity batches
# and without the tests' precompiled header would: the builds compile each library in batches,
# where a source may lean on what an earlier source of its batch included or defined.
# A test's own file is left out: it is a program of one source already.
# Configures (without building) a folder of its own, build-sanitized/alone by default, with the
# compiler of $CXX.
# usage: sources_alone.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
alone=${1:-${BRODELLE_BUILD_DIR:-$root/build-sanitized}/alone}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$alone" -G Ninja -DCMAKE_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${BRODELLE_CMAKE_ARGS:-} >/dev/null
python3 - "$alone" "$root" "$(nproc)" <<'EOF'
import concurrent.futures, json, os, shlex, subprocess, sys

alone, root, jobs = os.path.realpath(sys.argv[1]), sys.argv[2], int(sys.argv[3])
commands = json.load(open(os.path.join(alone, "compile_commands.json")))

def compile_alone(entry):
    args = shlex.split(entry["command"])
    if "-o" in args:
        at = args.index("-o")
        del args[at:at + 2]
    done = subprocess.run(args + ["-fsyntax-only"], cwd=entry["directory"],
                          capture_output=True, text=True)
    return entry["file"], done.returncode, done.stdout + done.stderr

# The tree's own sources; those the build generates (Qt's resources) are not written by hand.
mine = [e for e in commands if e["file"].startswith(root + "/") and e["file"].endswith(".cpp")
        and not e["file"].startswith(alone + "/") and not e["file"].endswith("_test.cpp")]
failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for path, status, output in pool.map(compile_alone, mine):
        if status:
            failed += 1
            print(f"{os.path.relpath(path, root)} does not compile on its own:\n{output}")
print(f"{len(mine) - failed} of {len(mine)} sources compile on their own")
sys.exit(1 if failed else 0)
EOF
