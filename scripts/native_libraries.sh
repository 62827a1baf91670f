# Sourced by scripts/bench and scripts/package: Bullet built from Debian's
# source package as static archives for the desktop program. With them a
# headless start maps neither Bullet's three shared libraries nor the C++
# runtime, and the dynamic linker looks up a few hundred symbols instead of
# some ten thousand: two thirds of an empty start's instructions (see
# docs/performance.md). The same source as the system's library, built with
# the same build type and Debian's compiler flags, so the physics is the same.
#
# Kept beside the browser build's libraries, in the machine's cache outside
# the work tree (scripts/web_libraries.sh: $TAMBURO_WEB_CACHE, else
# $XDG_CACHE_HOME/tamburo-web, else ~/.cache/tamburo-web), under native/,
# one folder per source version, compiler version and recipe version; a
# folder that is complete (its ".done" stamp is there) is used as it is.
#
#   native_bullet_prefix JOBS   prints the prefix (building it the first time);
#                               fails, saying why, when Debian's source cannot be had

. scripts/web_libraries.sh

# Bumped when the recipe below changes what it builds.
NATIVE_RECIPE=1

native_build_bullet() {  # SRC PREFIX JOBS
  local log="$1/build-native.log"
  native_build_bullet_steps "$@" >"$log" 2>&1 || { tail -20 "$log"; return 1; }
}

native_build_bullet_steps() {  # SRC PREFIX JOBS
  local cxxflags cppflags
  # Debian's own flags for the package (dpkg-buildflags), else the build type's alone.
  cxxflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS 2>/dev/null || true)"
  cppflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS 2>/dev/null || true)"
  cmake -S "$1" -B "$1/build-native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$2" \
    -DCMAKE_CXX_FLAGS="$cxxflags $cppflags" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF &&
    cmake --build "$1/build-native" -j "$3" --target LinearMath BulletCollision BulletDynamics &&
    mkdir -p "$2/lib" "$2/include/bullet" &&
    cp "$1/build-native/src/LinearMath/libLinearMath.a" "$1/build-native/src/BulletCollision/libBulletCollision.a" \
      "$1/build-native/src/BulletDynamics/libBulletDynamics.a" "$2/lib/" &&
    # The headers laid out as the system's package has them (include/bullet), from the same source.
    (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
}

native_bullet_prefix() {
  local jobs="$1" version cache prefix lock
  version="$(web_source_version bullet)"
  [ -n "$version" ] || { echo "no Debian source package bullet (is deb-src in the apt sources?)" >&2; return 1; }
  cache="$(web_cache_dir)"
  prefix="$cache/native/bullet-$version-gcc$(c++ -dumpversion 2>/dev/null || echo unknown)-r$NATIVE_RECIPE"
  mkdir -p "$cache/native" "$cache/src"
  # One build at a time on the machine; the second finds it done.
  exec {lock}>"$cache/native/.bullet.lock"
  flock "$lock"
  if [ ! -f "$prefix/.done" ]; then
    echo "building Bullet $version as static archives" >&2
    local src
    src="$(web_unpack_source bullet "$version")" || { exec {lock}>&-; return 1; }
    rm -rf "$prefix" "$src/build-native"
    native_build_bullet "$src" "$prefix" "$jobs" >&2 ||
      { echo "building Bullet failed" >&2; exec {lock}>&-; return 1; }
    touch "$prefix/.done"
  fi
  exec {lock}>&-
  echo "$prefix"
}
