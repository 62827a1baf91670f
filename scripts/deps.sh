# Sourced by the scripts: makes sure the Debian packages the build needs are installed.
TAMBURO_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libimgui-dev libstb-dev libglm-dev \
libgl1-mesa-dev libgl1-mesa-dri xvfb xauth libegl1-mesa-dev libosmesa6-dev libbullet-dev libsqlite3-dev \
nlohmann-json3-dev xdotool libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev fonts-dejavu-core"

# Extra packages (a script's own) may be named as the first argument.
tamburo_install_deps() {
  local missing=""
  for p in $TAMBURO_PACKAGES ${1:-}; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  local line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y$missing"
  if [ "$(id -u)" = 0 ]; then
    echo "installing:$missing"
    sh -c "$line" || { echo "package installation failed" >&2; return 1; }
  else
    echo "missing Debian packages; install them with:" >&2
    echo "  sudo sh -c '$line'" >&2
    return 1
  fi
}

# The browser build's tools: emscripten, the host's tools that generate SQLite's
# single source file, dpkg-source, and Debian's source packages enabled.
TAMBURO_WEB_PACKAGES="emscripten nodejs tcl dpkg-dev python3 python3-fonttools brotli libstb-dev libglm-dev nlohmann-json3-dev fonts-dejavu-core"
# The browser test also needs a browser.
TAMBURO_WEB_TEST_PACKAGES="chromium"

tamburo_install_web_deps() {
  local wanted="$TAMBURO_WEB_PACKAGES ${1:-}" missing=""
  for p in $wanted; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  local sources=/etc/apt/sources.list.d/debian.sources need_src=0
  apt-get source --print-uris bullet >/dev/null 2>&1 || need_src=1
  [ -z "$missing" ] && [ "$need_src" = 0 ] && return 0
  if [ "$(id -u)" != 0 ]; then
    echo "the browser build needs, as root:" >&2
    [ "$need_src" = 1 ] && echo "  Debian's source packages: 'Types: deb deb-src' in $sources, then apt-get update" >&2
    [ -n "$missing" ] && echo "  apt-get install -y$missing" >&2
    return 1
  fi
  if [ "$need_src" = 1 ]; then
    echo "enabling Debian's source packages in $sources"
    [ -f "$sources" ] && sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
  fi
  echo "installing:${missing:- (nothing; updating the package lists)}"
  sh -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y$missing" ||
    { echo "package installation failed" >&2; return 1; }
}
