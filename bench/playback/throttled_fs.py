#!/usr/bin/python3
"""A read-only FUSE file system that mirrors a folder at the speed of a slow disk.

usage: throttled_fs.py BACKING MOUNTPOINT MB_PER_S [SEEK_MS]

The disk serves one read at a time: a read of N bytes holds it for N / MB_PER_S, and a read that
does not follow the one before it costs SEEK_MS more (a head's seek, a network's round trip). The
kernel's page cache and read-ahead work on the mount as on a real disk; the page cache is emptied
at each open, as a disk's is after the file was last read long ago.
"""

import errno
import os
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class ThrottledMirror(Operations):
    def __init__(self, backing, bytes_per_s, seek_s):
        self.backing = backing
        self.bytes_per_s = bytes_per_s
        self.seek_s = seek_s
        self.disk = threading.Lock()
        self.next_offset = {}  # per open file: where a read that needs no seek starts

    def _real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._real(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        return {key: getattr(st, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime", "st_ctime")}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._real(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        with self.disk:
            started = time.monotonic()
            data = os.pread(fh, size, offset)
            cost = len(data) / self.bytes_per_s
            if self.next_offset.get(fh) != offset:
                cost += self.seek_s
            self.next_offset[fh] = offset + len(data)
            time.sleep(max(0.0, started + cost - time.monotonic()))
        return data

    def release(self, path, fh):
        self.next_offset.pop(fh, None)
        os.close(fh)

    def statfs(self, path):
        st = os.statvfs(self.backing)
        return {key: getattr(st, key) for key in (
            "f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree", "f_namemax")}

    def access(self, path, amode):
        if not os.access(self._real(path), amode):
            raise FuseOSError(errno.EACCES)


if __name__ == "__main__":
    backing, mountpoint, rate = sys.argv[1:4]
    seek_ms = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
    FUSE(ThrottledMirror(backing, float(rate) * 1e6, seek_ms / 1000.0), mountpoint, foreground=True,
         ro=True, nothreads=False)
