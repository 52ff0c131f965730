#!/usr/bin/env python3
"""Prints the tree's sources and headers a change since a commit may have broken: those changed,
and those that include a changed header, directly or through other headers of the tree.
usage: affected.py <tree root> <commit>"""
import os
import re
import subprocess
import sys


def affected(root, since):
    def git(*args):
        return subprocess.run(["git", "-C", root, *args], capture_output=True, text=True,
                              check=True).stdout.split()

    changed = set(git("diff", "--name-only", since, "--"))
    # Who includes whom: "dir/File.h" from the tree's root, or a name beside the including file.
    includers = {}
    for name in git("ls-files", "*.cpp", "*.h"):
        try:
            text = open(os.path.join(root, name), errors="replace").read()
        except OSError:
            continue
        for included in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M):
            beside = os.path.normpath(os.path.join(os.path.dirname(name), included))
            includers.setdefault(included, set()).add(name)
            includers.setdefault(beside, set()).add(name)
    found, waiting = set(changed), list(changed)
    while waiting:
        for user in includers.get(waiting.pop(), ()):
            if user not in found:
                found.add(user)
                waiting.append(user)
    return found


if __name__ == "__main__":
    for path in sorted(affected(sys.argv[1], sys.argv[2])):
        print(path)
