#!/usr/bin/env bash
# Installs what building and testing Kestavo needs on Debian 12: apt packages only
# when absent, then the web front end's exact dependencies. Safe to run twice.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ clang clang-format pkg-config make
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev libbrotli-dev nlohmann-json3-dev
  libgtest-dev googletest
  xvfb xauth webkit2gtk-driver libxtst-dev libxdamage-dev libxcomposite-dev imagemagick fonts-dejavu-core dbus-daemon poppler-utils locales
  at-spi2-core python3-gi gir1.2-atspi-2.0
  desktop-file-utils appstream dpkg-dev lintian sqlite3
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The program shows dates in Polish where the system has pl_PL.UTF-8; the tests run with it.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  echo "Generating the pl_PL.UTF-8 locale"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO localedef -i pl_PL -c -f UTF-8 pl_PL.UTF-8
fi

node_major=$(node -p 'process.versions.node.split(".").map(Number).slice(0,2).join(".")')
if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "Node.js 20.19 or newer is needed (found $node_major)." >&2
  exit 1
fi

# Reinstall web dependencies only when the lock file changed since the last install.
lock=web/package-lock.json
stamp=web/node_modules/.kestavo-lock
if [ ! -f "$stamp" ] || ! cmp -s "$lock" "$stamp"; then
  (cd web && npm ci --no-audit --no-fund)
  cp "$lock" "$stamp"
fi
