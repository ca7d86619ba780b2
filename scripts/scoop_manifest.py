#!/usr/bin/env python3
"""Checks the scoop manifest of the tree against a built Windows zip and
writes the manifest for that zip.

The tree's manifest (packaging/zundrel.json) must name the zip's version,
and its url must end in the zip's file name; otherwise the run fails. The
manifest written (OUTPUT) is the tree's with the zip's SHA-256 as its hash.
A hash in the tree that is not the zip's is reported, and fails the run
with --release, when the tree's manifest is the one to publish.
  scripts/scoop_manifest.py [--release] MANIFEST ZIP VERSION OUTPUT
"""
import hashlib
import json
import os
import sys


def main():
    args = sys.argv[1:]
    release = args[:1] == ["--release"]
    if release:
        args = args[1:]
    if len(args) != 4:
        raise SystemExit("usage: scoop_manifest.py [--release] MANIFEST ZIP VERSION OUTPUT")
    manifest_path, zip_path, version, output = args
    with open(manifest_path, encoding="utf-8") as f:
        manifest = json.load(f)
    with open(zip_path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    entry = manifest["architecture"]["64bit"]
    faults = []
    if manifest.get("version") != version:
        faults.append(f"version {manifest.get('version')!r}, not {version!r}")
    if not entry.get("url", "").endswith("/" + os.path.basename(zip_path)):
        faults.append(f"url {entry.get('url')!r} does not end in {os.path.basename(zip_path)}")
    folder = os.path.basename(zip_path)[: -len(".zip")]
    if manifest.get("extract_dir") != folder:
        faults.append(f"extract_dir {manifest.get('extract_dir')!r}, not the zip's folder {folder!r}")
    if manifest.get("bin") != "zundrel.exe":
        faults.append("bin is not zundrel.exe")
    if faults:
        raise SystemExit(f"{manifest_path}: " + "; ".join(faults))
    if entry.get("hash") != digest:
        message = f"{manifest_path}: hash {entry.get('hash')}, the zip's is {digest}"
        if release:
            raise SystemExit(message)
        print(f"note: {message}", file=sys.stderr)
    entry["hash"] = digest
    with open(output, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=4)
        f.write("\n")


if __name__ == "__main__":
    main()
