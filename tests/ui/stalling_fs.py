#!/usr/bin/python3
"""A FUSE file system that mirrors a folder and stops answering while a flag file exists.

usage: stalling_fs.py BACKING MOUNTPOINT FLAG

Every operation on a file (open, read, write, stat...) and the file system's own statfs wait while
FLAG exists, as a network share does when its server goes away; the mount's root still answers,
so that the folder stays listed. Reads and writes go to the daemon every time (direct_io), never to the page cache.
"""

import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

MOST_STALLED = 3  # seconds an operation waits at most: a window that freezes fails its test, not hangs


class StallingMirror(Operations):
    def __init__(self, backing, flag):
        self.backing = backing
        self.flag = flag

    def _wait(self):
        ends = time.monotonic() + MOST_STALLED
        while os.path.exists(self.flag) and time.monotonic() < ends:
            time.sleep(0.01)

    def _real(self, path):
        if path != "/":
            self._wait()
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

    def create(self, path, mode, fi=None):
        return os.open(self._real(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def open(self, path, flags):
        return os.open(self._real(path), flags & ~os.O_NONBLOCK)

    def read(self, path, size, offset, fh):
        self._real(path)
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        self._real(path)
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(self._real(path), length)

    def fsync(self, path, datasync, fh):
        self._real(path)
        os.fsync(fh)

    def flush(self, path, fh):
        self._real(path)

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        self._wait()
        st = os.statvfs(self.backing)
        return {key: getattr(st, key) for key in (
            "f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree", "f_namemax")}

    def access(self, path, amode):
        if not os.access(self._real(path), amode):
            raise FuseOSError(errno.EACCES)


if __name__ == "__main__":
    backing, mountpoint, flag = sys.argv[1:4]
    FUSE(StallingMirror(backing, flag), mountpoint, foreground=True, direct_io=True)
