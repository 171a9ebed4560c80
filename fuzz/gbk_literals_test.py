#!/usr/bin/env python3
"""The fuzz build's GBK copy gives the literal bytes of the product's build.

    fuzz/gbk_literals_test.py GXX CLANGXX

Compiles fuzz/gbk_literals_fixture.cpp with GCC and -fexec-charset=GBK (the product's way), and its
copy made by gbk_literals.py with clang (the fuzz build's way); both programs must print the same
bytes. The fixture compiled by clang without the copy must not, or the fixture shows nothing.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gbk_literals  # noqa: E402


def output_of(compiler, source, flags, work):
    program = os.path.join(work, "program-%d" % len(os.listdir(work)))
    subprocess.run([compiler, "-std=c++20", *flags, source, "-o", program], check=True)
    return subprocess.run([program], check=True, capture_output=True).stdout.decode()


def main(gxx, clangxx):
    fixture = os.path.join(HERE, "gbk_literals_fixture.cpp")
    with open(fixture, encoding="utf-8") as file:
        text = file.read()
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "copy.cpp")
        with open(copy, "w", encoding="utf-8") as file:
            file.write(gbk_literals.Converter(text, "gbk_literals_fixture.cpp").convert())
        product = output_of(gxx, fixture, ["-finput-charset=UTF-8", "-fexec-charset=GBK"], work)
        fuzz_build = output_of(clangxx, copy, [], work)
        unconverted = output_of(clangxx, fixture, [], work)
    if fuzz_build != product:
        print("the GBK copy compiled by clang differs from GCC's GBK build:")
        for line, (want, got) in enumerate(zip(product.splitlines(), fuzz_build.splitlines()), 1):
            if want != got:
                print("  line %d: GCC %s, copy %s" % (line, want, got))
        return 1
    if unconverted == product:
        print("clang gives GCC's GBK bytes without the copy: the fixture tests nothing")
        return 1
    print("%d literals alike" % len(product.splitlines()))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
