#!/usr/bin/env bash
# Builds the C and C++ libraries of the browser build with emscripten, from
# Debian's source packages, into a prefix outside the clone:
#   scripts/web/build-libs.sh        prints the prefix (builds it when missing)
# The prefix is keyed by the source packages' versions and this script's hash,
# so a new Debian upload or a change here builds afresh and an unchanged
# machine reuses what it built.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
JOBS="${JOBS:-4}"
SOURCES=(libsdl2 bullet recastnavigation zlib libpng1.6 freetype mbedtls)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

log() { echo "[web-libs] $*" >&2; }

# apt needs a source entry for the archive it already uses; it lives in a file
# of its own so the machine's own lists stay as they were.
SRC_LIST=/etc/apt/sources.list.d/nitro-circuit-web-src.sources
ensure_deb_src() {
  if [ -n "$(apt-cache showsrc zlib 2>/dev/null | awk '/^Version:/')" ]; then return; fi
  log "adding a source entry for Debian's archive ($SRC_LIST)"
  local tmp
  tmp="$(mktemp)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$tmp"
    SRC_LIST=/etc/apt/sources.list.d/nitro-circuit-web-src.list
  else
    log "no Debian archive entry found in /etc/apt"
    exit 1
  fi
  $SUDO install -m 644 "$tmp" "$SRC_LIST"
  rm -f "$tmp"
  $SUDO apt-get update -qq
}

source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2; exit}'
}

ensure_deb_src
KEY_TEXT="$(for s in "${SOURCES[@]}"; do echo "$s $(source_version "$s")"; done; \
  emcc --version | head -1; sha256sum "$0" | cut -d' ' -f1)"
KEY="$(echo "$KEY_TEXT" | sha256sum | cut -c1-16)"
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/nitro-circuit/web-libs/$KEY"
PREFIX="$CACHE/prefix"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

log "building the libraries into $CACHE (one time, several minutes)"
mkdir -p "$CACHE/src" "$CACHE/build" "$PREFIX"
echo "$KEY_TEXT" >"$CACHE/key.txt"

# The newest upload first; a mirror that lacks it (security uploads are not
# on every mirror) falls back to the next version apt knows of.
fetch() {
  local pkg="$1" v
  if [ -f "$CACHE/src/$pkg.done" ]; then return; fi
  for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}'); do
    rm -rf "${CACHE:?}/src/$pkg" "$CACHE/src/${pkg}_"*
    if (cd "$CACHE/src" && apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1); then
      (cd "$CACHE/src" && dpkg-source -x --no-check ${pkg}_*.dsc "$pkg" >/dev/null)
      log "$pkg $v unpacked"
      touch "$CACHE/src/$pkg.done"
      return
    fi
  done
  log "could not fetch the source of $pkg"
  exit 1
}

# Every library: -O3, as the game; compiled for link-time optimisation with
# the game (Bullet's and Detour's small maths functions inline into their
# callers); and the WebAssembly features that every browser able to run the
# game has anyway (cmake/WebTargets.cmake says why). These flags are part of
# this script, hence of the cache key: a change builds the libraries afresh.
LIB_FLAGS="-O3 -flto -mnontrapping-fptoint -mbulk-memory -msign-ext"
COMMON=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -Wno-dev
  -DCMAKE_C_FLAGS="$LIB_FLAGS" -DCMAKE_CXX_FLAGS="$LIB_FLAGS"
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG)
cmake_build() {
  local name="$1" srcdir="$2"
  shift 2
  local b="$CACHE/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$srcdir" -B "$b" "${COMMON[@]}" "$@" >"$CACHE/build/$name.log" 2>&1
  cmake --build "$b" -j "$JOBS" >>"$CACHE/build/$name.log" 2>&1
  cmake --install "$b" >>"$CACHE/build/$name.log" 2>&1
  log "$name done"
}

build_sdl2() {
  fetch libsdl2
  cmake_build sdl2 "$CACHE/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF
}
build_bullet() {
  fetch bullet
  cmake_build bullet "$CACHE/src/bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
build_recast() {
  fetch recastnavigation
  cmake_build recast "$CACHE/src/recastnavigation" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
}
build_zlib() {
  fetch zlib
  # zlib's CMake file wants its Windows resource file, which Debian drops.
  (cd "$CACHE/src/zlib" && CFLAGS="$LIB_FLAGS" emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j "$JOBS" libz.a && emmake make install) >"$CACHE/build/zlib.log" 2>&1
  log "zlib done"
}
build_png() {
  fetch libpng1.6
  cmake_build png "$CACHE/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
    -Dld-version-script=OFF
}
build_freetype() {
  fetch freetype
  cmake_build freetype "$CACHE/src/freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
}
build_mbedtls() {
  fetch mbedtls
  cmake_build mbedtls "$CACHE/src/mbedtls" -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF \
    -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
}

# Fetch one at a time (apt's lists are shared), then build side by side.
for s in "${SOURCES[@]}"; do fetch "$s"; done
pids=()
build_sdl2 & pids+=($!)
build_bullet & pids+=($!)
build_recast & pids+=($!)
build_mbedtls & pids+=($!)
(build_zlib && build_png && build_freetype) & pids+=($!)
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if [ "$failed" -ne 0 ]; then
  log "a library failed to build; see the logs in $CACHE/build"
  exit 1
fi

# Header-only libraries come from the same Debian packages as the desktop's.
mkdir -p "$PREFIX/include"
cp -r /usr/include/nlohmann /usr/include/glm "$PREFIX/include/"
# What the benchmark prints beside its figures.
echo "$LIB_FLAGS" >"$PREFIX/build-flags.txt"
touch "$PREFIX/.complete"
echo "$PREFIX"
