#!/usr/bin/env python3
"""Checks the include rules of the plug-in's sources and the links of its layer libraries.

Layers, bottom up, as given by --layers: a file may include headers of its own layer and of the
layers below it, never of a layer above. The entry points (--entry-points, paths under the source
folder) sit above every layer, whatever folder they live in. Each layer's library
(src/LAYER/CMakeLists.txt, target taoke_LAYER) links only layers below it.

Portable files never include a platform header (the system's, or a library that is one platform's
service such as libcurl, ICU, PCRE2 or OpenSSL), nor a project header of one platform. A file is
one platform's when a word of its name, split at "_", names a platform: window_toolkit_win32.cpp,
transport_curl.cpp, private_profile_posix.cpp.

The programs built on the plug-in's layers (--programs, folders such as the robot host and the
tools) may include any layer's headers; their portable files keep the platform rule as well.

Prints every broken rule as FILE:LINE: reason and exits with 1 when there is any.
"""
import argparse
import pathlib
import re
import sys

PLATFORM_WORDS = {"posix", "win", "win32", "winhttp", "wininet", "curl", "icu", "pcre2", "openssl"}

# System headers of Windows and POSIX, and the libraries behind one platform's services.
PLATFORM_HEADERS = re.compile(
    r"""^(?:
        win[a-z0-9_]*\.h | ws2[a-z0-9_]*\.h | (?:commctrl|commdlg|objbase|ole2|oleauto|olectl|shellapi|shlobj
        |shlwapi|tlhelp32|psapi|io|direct|process|mmsystem|richedit)\.h
      | (?:unistd|fcntl|dlfcn|pthread|spawn|poll|netdb|dirent|termios|pwd|grp|syslog|sched|semaphore)\.h
      | (?:sys|netinet|arpa|net|linux)/.+
      | curl/.+ | unicode/.+ | openssl/.+ | pcre2\.h
    )$""",
    re.VERBOSE | re.IGNORECASE,
)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}


def includes_of(path):
    """(line number, quote, header) of every #include of the file."""
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1), match.group(2)


def platform_specific(path):
    words = pathlib.PurePosixPath(path).stem.split("_")
    return any(word in PLATFORM_WORDS for word in words)


def check_sources(source_dir, layers, entry_points):
    problems = []
    top = len(layers)
    for path in sorted(source_dir.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(source_dir).as_posix()
        folder = relative.split("/", 1)[0]
        if relative in entry_points:
            level = top
        elif folder in layers:
            level = layers.index(folder)
        else:
            problems.append(f"{path}:1: lies in no layer ({', '.join(layers)})")
            continue
        portable = not platform_specific(relative)
        for number, quote, header in includes_of(path):
            where = f"{path}:{number}:"
            header_folder = header.split("/", 1)[0]
            if quote == '"' and header_folder in layers:
                header_level = layers.index(header_folder)
                if header in entry_points:
                    problems.append(f"{where} includes {header}, an entry point")
                elif header_level > level:
                    allowed = ", ".join(layers[: level + 1])
                    problems.append(f"{where} includes {header} of the higher layer {header_folder} "
                                    f"(this file may include {allowed})")
                if portable and platform_specific(header):
                    problems.append(f"{where} a portable file includes {header}, a header of one platform")
            elif portable and PLATFORM_HEADERS.match(header):
                problems.append(f"{where} a portable file includes the platform header <{header}>; "
                                f"it belongs in a file named for its platform ({', '.join(sorted(PLATFORM_WORDS))})")
    return problems


def check_program_sources(folder):
    problems = []
    for path in sorted(folder.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file() or "node_modules" in path.parts:
            continue
        if platform_specific(path.name):
            continue
        for number, quote, header in includes_of(path):
            if quote == "<" and PLATFORM_HEADERS.match(header):
                problems.append(f"{path}:{number}: a portable file includes the platform header <{header}>; "
                                f"it belongs in a file named for its platform ({', '.join(sorted(PLATFORM_WORDS))})")
            elif quote == '"' and platform_specific(header):
                problems.append(f"{path}:{number}: a portable file includes {header}, a header of one platform")
    return problems


def check_links(source_dir, layers):
    problems = []
    for level, layer in enumerate(layers):
        lists_file = source_dir / layer / "CMakeLists.txt"
        text = lists_file.read_text(encoding="utf-8")
        for call in re.finditer(rf"target_link_libraries\(\s*taoke_{layer}\b([^)]*)\)", text):
            line = text.count("\n", 0, call.start()) + 1
            for linked in re.findall(r"\btaoke_(\w+)", call.group(1)):
                if linked in layers and layers.index(linked) >= level:
                    problems.append(f"{lists_file}:{line}: taoke_{layer} links taoke_{linked}, "
                                    f"which is not a layer below it")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source_dir", type=pathlib.Path)
    parser.add_argument("--layers", nargs="+", required=True)
    parser.add_argument("--entry-points", nargs="*", default=[])
    parser.add_argument("--programs", nargs="*", default=[], type=pathlib.Path)
    args = parser.parse_args()
    problems = check_sources(args.source_dir, args.layers, set(args.entry_points))
    for folder in args.programs:
        problems += check_program_sources(folder)
    problems += check_links(args.source_dir, args.layers)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
