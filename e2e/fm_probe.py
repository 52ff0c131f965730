#!/usr/bin/env python3
"""Helpers for e2e/file_managers.sh.

  fm_probe.py watch LOG          records every run of the design thumbnailer, one line per run
                                 (start time, pid, input file), by looking at /proc every 50 ms;
                                 a run lasts far longer, and a sandboxed run shows there too
  fm_probe.py thumbs CACHE FILE  one line per thumbnail of FILE in the cache: size folder, its
                                 recorded modification time, whether that is the file's own
                                 (current, stale, or unkeyed when none is recorded), and a
                                 digest of the thumbnail file
"""
import hashlib
import os
import struct
import sys
import time
import urllib.parse
import zlib

THUMBNAILER = "brodelle-thumbnailer"


def watch(log_path):
    seen = set()
    with open(log_path, "a", buffering=1) as log:
        while True:
            for pid in os.listdir("/proc"):
                if not pid.isdigit() or pid in seen:
                    continue
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        args = f.read().split(b"\0")
                except OSError:
                    continue
                if not args or not os.path.basename(args[0].decode(errors="replace")) == THUMBNAILER:
                    continue
                seen.add(pid)
                # The arguments are -s SIZE INPUT OUTPUT; the input may be a URI.
                source = args[3].decode(errors="replace") if len(args) > 3 else "?"
                if source.startswith("file://"):
                    source = urllib.parse.unquote(source[7:])
                # A sandboxed thumbnailer sees its input under a name of the sandbox's own.
                if source.startswith("/tmp/gnome-desktop-file-to-thumbnail"):
                    source = "(sandboxed)"
                log.write(f"{time.time():.2f} {pid} {source}\n")
            time.sleep(0.05)


def png_text(path):
    keys = {}
    with open(path, "rb") as f:
        data = f.read()
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"tEXt" and b"\0" in body:
            key, value = body.split(b"\0", 1)
            keys[key.decode(errors="replace")] = value.decode(errors="replace")
        elif kind == b"zTXt" and b"\0" in body:
            key, rest = body.split(b"\0", 1)
            keys[key.decode(errors="replace")] = zlib.decompress(rest[1:]).decode(errors="replace")
        pos += 12 + length
    return keys, hashlib.md5(data).hexdigest()[:8]


def thumbs(cache, path):
    uri = "file://" + urllib.parse.quote(os.path.abspath(path))
    name = hashlib.md5(uri.encode()).hexdigest() + ".png"
    info = os.stat(path)
    for size in ("normal", "large", "x-large", "xx-large"):
        thumb = os.path.join(cache, "thumbnails", size, name)
        if not os.path.exists(thumb):
            continue
        keys, digest = png_text(thumb)
        mtime = keys.get("Thumb::MTime")
        if mtime is None:
            # Some file managers keep the thumbnailer's picture as it came, with no keys.
            print(f"{size} mtime=none unkeyed {digest}")
            continue
        try:
            current = int(float(mtime)) == int(info.st_mtime)
        except ValueError:
            current = False
        print(f"{size} mtime={mtime} {'current' if current else 'stale'} {digest}")
    for fail in ("fail",):
        root = os.path.join(cache, "thumbnails", fail)
        if os.path.isdir(root):
            for sub in os.listdir(root):
                if os.path.exists(os.path.join(root, sub, name)):
                    print(f"failed/{sub}")


if __name__ == "__main__":
    if sys.argv[1] == "watch":
        watch(sys.argv[2])
    elif sys.argv[1] == "thumbs":
        thumbs(sys.argv[2], sys.argv[3])
