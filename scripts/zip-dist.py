#!/usr/bin/env python3
"""Writes the zip of make-dist.sh: the files that the install manifest
names, in its order, under their paths below the staging directory, each
with the given time and its Unix mode (0755 for programs, 0644 for texts).
The zip is written beside its name and renamed into place when whole.

Usage: zip-dist.py <zip> <staging dir> <time stamp> <install manifest>
"""
import os
import stat
import sys
import time
import zipfile

zip_path, stage, stamp, manifest = sys.argv[1:]
# A zip entry's time is a DOS date, which begins in 1980.
date = time.gmtime(max(int(stamp), 315532800))[:6]
partial = zip_path + ".partial"
with open(manifest) as listing, zipfile.ZipFile(partial, "w") as archive:
    for path in listing.read().split("\n"):
        if not path:
            continue
        mode = 0o755 if os.stat(path).st_mode & stat.S_IXUSR else 0o644
        info = zipfile.ZipInfo(os.path.relpath(path, stage), date)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3  # Unix: the high half of the attributes is the mode
        info.external_attr = (stat.S_IFREG | mode) << 16
        with open(path, "rb") as source:
            archive.writestr(info, source.read(), compresslevel=9)
os.replace(partial, zip_path)
