#!/usr/bin/env python3
"""Runs clang-tidy with the repository's .clang-tidy over the product sources of a built tree.

Usage: scripts/tidy.py [build-dir] [--no-cache]

The build tree (build/default unless named) gives the compile commands and the generated headers,
so it must be configured and built. Tests, benchmarks, fuzz targets and generated sources are left
out. Any finding fails the run.

A file that passed is remembered under ~/.cache/wavemap-tidy by the hash of its preprocessed text
(comments kept, so suppressions count), its compile command, the .clang-tidy and clang-tidy's
version, and is not checked again until one of them changes. Paths inside the repository are
hashed relative to it, so fresh clones share the results. --no-cache checks every file.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time
from pathlib import Path

PRODUCT_FOLDERS = ("protocol", "frameproxy", "reflector", "survey", "tools")
CLANG_TIDY = "clang-tidy"


def product_commands(root, build):
    """The compile command of every product source, one per file."""
    commands = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        source = Path(entry["directory"], entry["file"]).resolve()
        try:
            relative = source.relative_to(root)
        except ValueError:
            continue
        if relative.parts[0] in PRODUCT_FOLDERS and source not in commands:
            commands[source] = entry
    return commands


def arguments_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def preprocessed(entry):
    """The source as the compiler sees it, comments kept; None when it does not preprocess."""
    arguments = arguments_of(entry)
    kept = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument != "-c":
            kept.append(argument)
    result = subprocess.run(kept + ["-E", "-C", "-o", "-"], cwd=entry["directory"],
                            capture_output=True, check=False)
    return result.stdout if result.returncode == 0 else None


def cache_key(root, entry, config, version):
    text = preprocessed(entry)
    if text is None:
        return None
    digest = hashlib.sha256()
    for part in (version, config, " ".join(arguments_of(entry)).encode(), text):
        digest.update(part.replace(str(root).encode(), b"@ROOT@"))
        digest.update(b"\0")
    return digest.hexdigest()


def write_commands(commands, folder):
    """One command per file, so that a source built twice (in two variants) is checked once."""
    folder.mkdir(exist_ok=True)
    (folder / "compile_commands.json").write_text(json.dumps(list(commands.values())))


def run_tidy(root, commands, source):
    """clang-tidy's findings for one file, empty when it has none."""
    header_filter = "^" + str(root) + "/(" + "|".join(PRODUCT_FOLDERS) + ")/"
    result = subprocess.run(
        [CLANG_TIDY, "-p", str(commands), "--quiet", "--header-filter=" + header_filter,
         str(source)],
        cwd=root, capture_output=True, text=True, check=False)
    findings = result.stdout.strip()
    if result.returncode != 0 and not findings:
        findings = result.stderr.strip() or f"clang-tidy failed ({result.returncode})"
    return findings


def main():
    arguments = [a for a in sys.argv[1:] if a != "--no-cache"]
    use_cache = "--no-cache" not in sys.argv[1:]
    root = Path(__file__).resolve().parent.parent
    build = Path(arguments[0]).resolve() if arguments else root / "build" / "default"
    if not (build / "compile_commands.json").is_file():
        sys.exit(f"tidy: no compile_commands.json in {build}; build that tree first "
                 "(bash scripts/build.sh)")
    config = (root / ".clang-tidy").read_bytes()
    version = subprocess.run([CLANG_TIDY, "--version"], capture_output=True,
                             check=True).stdout
    cache = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "wavemap-tidy"
    cache.mkdir(parents=True, exist_ok=True)

    def check(item):
        source, entry = item
        key = cache_key(root, entry, config, version) if use_cache else None
        if key is not None and (cache / key).exists():
            return source, None, True
        findings = run_tidy(root, build / "tidy", source)
        if not findings and key is not None:
            (cache / key).touch()
        return source, findings, False

    started = time.monotonic()
    commands = product_commands(root, build)
    write_commands(commands, build / "tidy")
    failed = 0
    remembered = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        for source, findings, cached in pool.map(check, sorted(commands.items())):
            remembered += cached
            if findings:
                failed += 1
                print(findings, flush=True)
    seconds = time.monotonic() - started
    print(f"tidy: {len(commands)} files, {remembered} passed before and unchanged, "
          f"{failed} with findings, {seconds:.0f} s")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
