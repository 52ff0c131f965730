#!/usr/bin/env python3
"""Helpers for e2e/file_managers.sh.

  fm_probe.py watch LOG HOME FOLDER
                                 records every run of the design thumbnailer in the session
                                 whose HOME is HOME, one line per run (start time, pid, input
                                 file of FOLDER, or "(copy)" when the file manager hands it a
                                 copy of its own, a sandbox's or a temporary file): the kernel
                                 reports each program start at once (the process events
                                 connector), and the run's arguments and environment are read
                                 then, long before a run ends. Runs of other sessions are left
                                 out. A run's end is a line of its own: end time, pid, "exit",
                                 its wait status and the bytes of PNG picture in its output file
                                 then (0 for none; read through the file as the run saw it, held
                                 open from the start, for the service may remove it at once).
  fm_probe.py thumbs CACHE FILE  one line per thumbnail of FILE in the cache: size folder, its
                                 recorded modification time, whether it is the file's own
                                 (current: its URI, modification time and size, those it records,
                                 are the file's; stale; or unkeyed when it records none), and a
                                 digest of the thumbnail file; then the thumbnail service's
                                 temporary files for FILE left in the cache ("left-over", the
                                 folder and name, which ends in the second it was made), then the
                                 failures recorded for FILE
"""
import glob
import hashlib
import os
import socket
import struct
import sys
import time
import urllib.parse
import zlib

THUMBNAILER = "brodelle-thumbnailer"
NETLINK_CONNECTOR, CN_IDX_PROC, CN_VAL_PROC = 11, 1, 1
PROC_CN_MCAST_LISTEN, PROC_EVENT_EXEC, PROC_EVENT_EXIT = 1, 0x00000002, 0x80000000


def watch(log_path, home, folder):
    sock = socket.socket(socket.AF_NETLINK, socket.SOCK_DGRAM, NETLINK_CONNECTOR)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    sock.bind((os.getpid(), CN_IDX_PROC))
    # nlmsghdr, cn_msg, then the operation.
    body = struct.pack("=IIIIHHI", CN_IDX_PROC, CN_VAL_PROC, 0, 0, 4, 0, PROC_CN_MCAST_LISTEN)
    sock.send(struct.pack("=IHHII", 16 + len(body), 3, 0, 0, os.getpid()) + body)
    wanted = f"HOME={home}".encode()
    runs = {}  # pid: its output file, open, or None
    with open(log_path, "a", buffering=1) as log:
        while True:
            data = sock.recv(65536)
            # nlmsghdr (16), cn_msg (20), proc_event: what, cpu, timestamp, then the pid, the
            # thread group and, for an exit, the wait status.
            what = struct.unpack_from("=I", data, 36)[0]
            pid, group = struct.unpack_from("=II", data, 52)
            if what == PROC_EVENT_EXIT and pid == group and pid in runs:
                status = struct.unpack_from("=I", data, 60)[0]
                output, picture = runs.pop(pid), 0
                if output is not None:
                    if os.pread(output, 8, 0) == b"\x89PNG\r\n\x1a\n":
                        picture = os.fstat(output).st_size
                    os.close(output)
                log.write(f"{time.time():.3f} {pid} exit {status} {picture}\n")
                continue
            if what != PROC_EVENT_EXEC:
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    args = f.read().split(b"\0")
                if os.path.basename(args[0].decode(errors="replace")) != THUMBNAILER:
                    continue
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if wanted not in f.read().split(b"\0"):
                        continue
            except OSError:
                continue
            # The arguments are -s SIZE INPUT OUTPUT; the input may be a URI.
            source = args[3].decode(errors="replace") if len(args) > 3 else "?"
            if source.startswith("file://"):
                source = urllib.parse.unquote(source[7:])
            if os.path.dirname(source) != folder:
                source = "(copy)"
            try:
                output = os.open(f"/proc/{pid}/root/" + args[4].decode(), os.O_RDONLY)
            except (IndexError, OSError, UnicodeDecodeError):
                output = None
            runs[pid] = output
            log.write(f"{time.time():.3f} {pid} {source}\n")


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
        # Whole seconds, as the standard has it, or to the microsecond, as some services write it
        # (and then compare it).
        seconds, micro = divmod(info.st_mtime_ns // 1000, 1000000)
        current = mtime in (str(seconds), f"{seconds}.{micro:06d}")
        current = current and keys.get("Thumb::URI") == uri
        if "Thumb::Size" in keys:
            current = current and keys["Thumb::Size"] == str(info.st_size)
        print(f"{size} mtime={mtime} {'current' if current else 'stale'} {digest}")
    # A service that writes a thumbnail to NAME-SECONDS.png and renames it into place.
    for size in ("normal", "large", "x-large", "xx-large"):
        for left in sorted(glob.glob(os.path.join(cache, "thumbnails", size, name[:-4] + "-*.png"))):
            print(f"left-over {size}/{os.path.basename(left)}")
    root = os.path.join(cache, "thumbnails", "fail")
    if os.path.isdir(root):
        for sub in os.listdir(root):
            if os.path.exists(os.path.join(root, sub, name)):
                print(f"failed/{sub}")


if __name__ == "__main__":
    if sys.argv[1] == "watch":
        watch(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "thumbs":
        thumbs(sys.argv[2], sys.argv[3])
