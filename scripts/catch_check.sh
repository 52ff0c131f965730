#!/usr/bin/env bash
# Checks, changing nothing, that every catch-all of the program lets a cooperative thread's
# unwinding through. A killed thread, or one whose scheduler goes, is unwound from where it is
# parked by an exception that no handler may stop, so a `catch (...)` that a yield can reach
# begins with rt::rethrowIfUnwinding() (or rt::failIfUnwinding(), where the unwinding must never
# arrive) or ends by rethrowing what it caught. The catch-alls that no yield reaches are listed
# below after review, by file and function, each with its reason; a catch-all elsewhere without
# either form fails the check, and so does an entry that no longer names one. The tests, the
# fuzz targets and the benchmarks are outside the program and not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

reviewed=$(mktemp)
trap 'rm -f "$reviewed"' EXIT
cat >"$reviewed" <<'LIST'
engine/PluginServices.cpp lookup: an insertion into the engine's own map; the engine never yields
engine/plugin/DST_HeaderClass.cpp DST_HeaderConstructorFile: an engine entry; the engine never yields
engine/plugin/EM_FileClass.cpp EM_FileConstructor: an engine entry; the engine never yields
engine/plugin/EM_FileClass.cpp EM_File_PreviewGL: an engine entry; the engine never yields
engine/plugin/EM_FileClass.cpp EM_File_PreviewGLA: an engine entry; the engine never yields
engine/plugin/EM_FileClass.cpp EM_File_PreviewGLAV: an engine entry; the engine never yields
engine/plugin/EM_FileClass.cpp EM_File_Setup_OpenGL: an engine entry; the engine never yields
engine/plugin/GlobalMethods.cpp IconizeMethod: an engine entry; the engine never yields
engine/plugin/PluginMain.cpp PluginMain: the engine's start; the engine never yields
engine/plugin/StitchClass.cpp Stitch_as_DST: an engine entry; the engine never yields
grid/PC_UpdateThread.cpp logFailure: rethrows a kept failure to read its message, no yield
runtime/core/Unhandled.cpp printAndAbort: rethrows a kept failure to read its message, no yield
runtime/ui/Application.cpp runtimeExceptionIn: rethrows a kept failure to tell its kind, no yield
runtime/plugins/PluginHost.cpp pluginRegisterMethod: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp pluginRegisterClass: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp pluginRegisterModule: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp pluginNewInstance: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp stringFromBytesWithEncoding: a host service, no yield
runtime/plugins/PluginHost.cpp pictureCopyImage: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp pictureFromPixels: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp insertElement: a host service at the engine's call, no yield
runtime/plugins/PluginHost.cpp runtimeArrayCreateSingleDimBoundedArray: a host service, no yield
runtime/plugins/PluginHost.cpp resolve: the engine's look-up of a host service, no yield
runtime/threads/JobThread.h work: runs on the job thread, an OS thread that has no fibers
runtime/threads/Thread.cpp rethrowIfUnwinding: lets the unwinding through itself
runtime/threads/Thread.cpp failIfUnwinding: stops at the unwinding itself
runtime/threads/Timer.cpp fire: timers fire on the scheduler's main context, which is never unwound
LIST

git ls-files -z -- '*.cpp' '*.h' ':!:*/tests/*' ':!:fuzz/*' ':!:bench/*' |
  python3 -c '
import re, sys

reviewed = {}
for entry in open(sys.argv[1]):
    key, reason = entry.split(":", 1)
    reviewed[key.strip()] = reason.strip()

catch_all = re.compile(r"\bcatch\s*\(\s*\.\.\.\s*\)\s*\{")
# A function head that starts its line (a class member indented), its parameters over one or more
# lines, up to the brace that opens its body; the name is the identifier before the parameters.
nested = r"\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)"
head = re.compile(r"^[ ]{0,4}(?!(?:if|for|while|switch|return|else|do|try|catch)\b)[A-Za-z_~]"
                  r"(?:[^;{}()=]|" + nested + r")*?\b(~?[A-Za-z_]\w*)\s*" + nested +
                  r"[^;{}()]*\{", re.M)
lets_through = re.compile(r"\s*(?:rt::)?(?:rethrowIfUnwinding|failIfUnwinding)\(\);")
rethrows = re.compile(r"\bthrow;\s*$")

def handler(text, brace):
    depth = 0
    for i in range(brace, len(text)):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        if depth == 0:
            return text[brace + 1:i]
    return text[brace + 1:]

failed, seen = False, set()
for path in sys.stdin.read().split("\0"):
    if not path:
        continue
    text = re.sub(r"//[^\n]*", "", open(path, encoding="utf-8", errors="replace").read())
    for found in catch_all.finditer(text):
        body = handler(text, found.end() - 1)
        if lets_through.match(body) or rethrows.search(body):
            continue
        heads = list(head.finditer(text, 0, found.start()))
        key = path + " " + (heads[-1].group(1) if heads else "?")
        seen.add(key)
        if key not in reviewed:
            line = text.count("\n", 0, found.start()) + 1
            print(f"{path}:{line}: a catch (...) in {key.split()[1]} neither begins with "
                  "rt::rethrowIfUnwinding() nor rethrows; if no yield can reach it, list it in "
                  "scripts/catch_check.sh with the reason", file=sys.stderr)
            failed = True
for key in sorted(reviewed.keys() - seen):
    print(f"catch_check: the reviewed catch-all {key} is gone: take it off the list",
          file=sys.stderr)
    failed = True
sys.exit(1 if failed else 0)
' "$reviewed"
