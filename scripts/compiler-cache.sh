# Sourced by the scripts that build: every build compiles through ccache (scripts/setup.sh installs
# it), whose cache outlives a clone of the repository. Paths inside the clone count relative to it,
# so another clone of the same sources, anywhere, finds what an earlier one compiled.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  export CCACHE_NOHASHDIR=true
fi
