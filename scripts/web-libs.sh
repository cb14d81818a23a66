#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Box2D, freetype, SDL2_ttf, SDL2_mixer,
# SDL2_image, nlohmann-json) from Debian's source packages with Debian's emscripten, into a
# prefix cached outside the tree and keyed by the versions, and prints that prefix last.
#
# As root it sets up what is missing and says so: a deb-src entry beside each Debian "deb"
# source (/etc/apt/sources.list.d/jisang-deb-src.sources), and the packages the web build and
# its tests use (emscripten, dpkg-dev, python3-fonttools, fonts-nanum, chromium). Otherwise it
# prints the commands and stops. With --packages it stops after that.
#
# Environment: JISANG_WEB_CACHE (default ~/.cache/jisang-web) holds the prefixes and sources.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${JISANG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/jisang-web}"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

say() { echo "web-libs: $*" >&2; }

# Source package name, the CMake options of its emscripten build.
SOURCES=(libsdl2 box2d freetype libsdl2-ttf libsdl2-mixer libsdl2-image nlohmann-json3)
PACKAGES=(emscripten dpkg-dev python3-fonttools fonts-nanum cmake ninja-build chromium)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# --- what the machine needs -------------------------------------------------------------------
have_deb_src() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2'; }
missing=()
for p in "${PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
src_list=/etc/apt/sources.list.d/jisang-deb-src.sources
need_src=0
have_deb_src || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    say "the web build needs Debian's source packages and a few tools. As root run:"
    if [ $need_src -eq 1 ]; then
      echo "  sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > $src_list" >&2
      echo "  (or, with a one-line /etc/apt/sources.list: sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > ${src_list%.sources}.list)" >&2
    fi
    echo "  apt-get update && apt-get install -y ${missing[*]:-}" >&2
    exit 1
  fi
  if [ $need_src -eq 1 ]; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
      say "added $src_list: deb-src entries beside the ones in debian.sources"
    elif [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "${src_list%.sources}.list"
      say "added ${src_list%.sources}.list: deb-src lines beside the ones in sources.list"
    else
      say "no Debian apt source found to add a deb-src entry beside"; exit 1
    fi
  fi
  say "running apt-get update${missing[*]:+ and installing ${missing[*]}}"
  apt-get update >&2
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >&2
  fi
fi

[ "${1:-}" = "--packages" ] && exit 0

# --- the cache key: the toolchain, every source version and the recipe below -----------------
versions="emscripten $(dpkg-query -W -f='${Version}' emscripten)"
for s in "${SOURCES[@]}"; do
  v="$(apt-cache showsrc "$s" | awk '/^Version:/ {print $2; exit}')"
  [ -n "$v" ] || { say "apt-cache knows no source package $s"; exit 1; }
  versions+=" $s $v"
done
key="$( (echo "$versions"; sed -n '/^# --- the libraries/,$p' "$0") | sha256sum | cut -c1-16)"
prefix="$cache/prefix-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# --- the libraries ------------------------------------------------------------------------------
say "building into $prefix ($versions)"
work="$cache/src-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"
# Fetch every source package first (in parallel: the downloads are small), then build in order.
for s in "${SOURCES[@]}"; do
  ( mkdir -p "$s" && cd "$s" && apt-get source -qq "$s" >"$work/$s.fetch.log" 2>&1 ) &
done
wait
for s in "${SOURCES[@]}"; do
  [ -n "$(find "$work/$s" -mindepth 1 -maxdepth 1 -type d)" ] || { say "apt-get source $s failed:"; cat "$work/$s.fetch.log" >&2; exit 1; }
done

srcdir() { find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }
build() {
  local name="$1"; shift
  local started=$SECONDS
  say "$name ..."
  if ! emcmake cmake -S "$(srcdir "$name")" -B "$work/build-$name" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
     ! cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
     ! cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1; then
    say "$name failed; the last lines of $work/$name.log:"
    tail -30 "$work/$name.log" >&2
    exit 1
  fi
  say "$name done in $((SECONDS - started)) s"
}

# SDL2 first (the others find it), the rest in parallel where they do not depend on each other.
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &
b1=$!
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON &
b2=$!
build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON &
b3=$!
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON &
b4=$!
build nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON &
b5=$!
for b in $b1 $b2 $b3 $b4 $b5; do wait "$b"; done
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

echo "$versions" > "$prefix/.complete"
rm -rf "$work"
say "done: $prefix"
echo "$prefix"
