#!/usr/bin/env bash
# Compiles every source of the tree on its own, syntax only, as a build without unity batches
# and without the tests' precompiled header would: the builds compile each library in batches,
# where a source may lean on what an earlier source of its batch included or defined.
# A test's own file is left out: it is a program of one source already.
# Configures (without building) a folder of its own, build-sanitized/alone by default, with the
# compiler of $CXX. With BRODELLE_ALONE_SINCE=<commit>, only the sources a change since that
# commit may have broken: those changed, and those that include a changed header, directly or
# through other headers of the tree.
# usage: sources_alone.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
alone=${1:-${BRODELLE_BUILD_DIR:-$root/build-sanitized}/alone}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$alone" -G Ninja -DCMAKE_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${BRODELLE_CMAKE_ARGS:-} >/dev/null
python3 - "$alone" "$root" "$(nproc)" "${BRODELLE_ALONE_SINCE:-}" <<'EOF'
import concurrent.futures, json, os, shlex, subprocess, sys

alone, root, jobs, since = os.path.realpath(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4]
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
if since:
    sys.path.insert(0, os.path.join(root, "scripts"))
    from affected import affected
    touched = affected(root, since)
    mine = [e for e in mine if os.path.relpath(e["file"], root) in touched]
    print(f"{len(mine)} sources changed since {since[:12]} or include what changed")
failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for path, status, output in pool.map(compile_alone, mine):
        if status:
            failed += 1
            print(f"{os.path.relpath(path, root)} does not compile on its own:\n{output}")
print(f"{len(mine) - failed} of {len(mine)} sources compile on their own")
sys.exit(1 if failed else 0)
EOF
