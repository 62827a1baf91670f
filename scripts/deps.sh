# Sourced by the scripts: makes sure the Debian packages the build needs are installed.
TAMBURO_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libimgui-dev libstb-dev libglm-dev \
libgl1-mesa-dev libgl1-mesa-dri xvfb xauth libegl1-mesa-dev libosmesa6-dev libbullet-dev libsqlite3-dev \
nlohmann-json3-dev xdotool libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev fonts-dejavu-core"

tamburo_install_deps() {
  local missing=""
  for p in $TAMBURO_PACKAGES; do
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
