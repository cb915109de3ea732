# Sourced by the build scripts after ROOT is set: compile through ccache when it is there,
# so that a second checkout or a later run of the same sources reuses its objects. Paths are
# hashed relative to the checkout, so any clone shares the cache.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true
fi
