#!/usr/bin/env bash
# Installs what Kestavo needs on Debian 13 or Debian 12: apt packages only when absent,
# the pl_PL.UTF-8 locale, then the web front end's exact dependencies. Safe to run twice.
#
#   bash scripts/install-deps.sh           what building, packaging and running need
#                                          (scripts/package.sh, scripts/run-app.sh)
#   bash scripts/install-deps.sh --tests   that and every tool the tests use
#                                          (scripts/test-all.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=0
case "${1:-}" in
  "") ;;
  --tests) with_tests=1 ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

# Building the host and the web front end, making the Debian package (dpkg-shlibdeps) and
# running the program: the web build embeds DejaVu Sans as the PDF reports' font, and the
# date picker names months and days in Polish only where pl_PL.UTF-8 is generated
# (`locales` holds its source).
build_packages=(
  cmake g++ pkg-config make
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev libbrotli-dev nlohmann-json3-dev
  fonts-dejavu-core locales dpkg-dev
)
# The test build (clang with its fuzzer and sanitizer runtimes, GoogleTest) and the
# end-to-end tests:
# Xvfb, the engine's WebDriver, X helpers, screenshots, PDF text, the accessibility tree,
# the installed files' validators, lintian and the web view's storage.
test_packages=(
  clang libclang-rt-dev libgtest-dev googletest
  xvfb xauth webkit2gtk-driver libxtst-dev libxdamage-dev libxcomposite-dev imagemagick
  dbus-daemon poppler-utils at-spi2-core python3-gi gir1.2-atspi-2.0
  desktop-file-utils appstream lintian sqlite3
)
packages=("${build_packages[@]}")
if ((with_tests)); then packages+=("${test_packages[@]}"); fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The web build's tools want Node.js 20.19 or newer. Checked before anything is installed:
# Debian 12's own nodejs is 18.20, and no apt run should come before that news.
node_wanted=20.19
node_help="Debian 13 has it (apt install nodejs npm); on Debian 12 install a newer one first,
for example the nodejs package (20.x or 22.x, npm included) from NodeSource's Debian
repository, or the Node.js project's own Linux binaries, then run this again."
too_old() {
  echo "Node.js $node_wanted or newer is needed (found $1)." >&2
  echo "$node_help" >&2
  exit 1
}

missing=()
lists_fresh=0
if command -v node >/dev/null 2>&1; then
  found=$(node -p 'process.versions.node')
  dpkg --compare-versions "$found" ge "$node_wanted" || too_old "$found"
  if ! command -v npm >/dev/null 2>&1; then
    # Debian's npm goes with Debian's nodejs; a Node.js from elsewhere brings its own.
    if dpkg -S "$(readlink -f "$(command -v node)")" 2>/dev/null | grep -q '^nodejs:'; then
      missing+=(npm)
    else
      echo "npm is missing beside Node.js $found ($(command -v node)); install the npm that belongs to it." >&2
      exit 1
    fi
  fi
else
  echo "Looking up the nodejs package's version"
  $SUDO apt-get update -qq
  lists_fresh=1
  candidate=$(apt-cache policy nodejs 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then too_old "no nodejs package"; fi
  upstream=${candidate#*:}
  upstream=${upstream%%-*}
  upstream=${upstream%%[~+]*}
  dpkg --compare-versions "$upstream" ge "$node_wanted" || too_old "nodejs $candidate in apt"
  missing+=(nodejs)
  # NodeSource's nodejs carries npm and conflicts with Debian's.
  if ! apt-cache show --no-all-versions nodejs 2>/dev/null | grep -q '^Provides:.*\bnpm\b'; then
    missing+=(npm)
  fi
fi

for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# The format check in scripts/test-all.sh keeps the style with clang-format 14 (Debian 12's)
# and skips itself with any other major version, which places a few braces differently: so
# clang-format comes only where apt's is 14.
format_major=14
packaged_major() {
  local version
  version=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  version=${version#*:}
  version=${version%%[.~+-]*}
  if [[ $version =~ ^[0-9]+$ ]]; then echo "$version"; fi
}
if ((with_tests)) && ! installed clang-format; then
  found_major=$(packaged_major clang-format)
  if [ -z "$found_major" ] && ((!lists_fresh)); then
    $SUDO apt-get update -qq
    lists_fresh=1
    found_major=$(packaged_major clang-format)
  fi
  if [ "$found_major" = "$format_major" ]; then missing+=(clang-format); fi
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if ((!lists_fresh)); then $SUDO apt-get update -qq; fi
  # sudo resets the environment: the variable goes through it as an argument.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

. scripts/lib/polish-locale.sh
ensure_polish_locale /etc/locale.gen

# Reinstall web dependencies only when the lock file changed since the last install.
lock=web/package-lock.json
stamp=web/node_modules/.kestavo-lock
if [ ! -f "$stamp" ] || ! cmp -s "$lock" "$stamp"; then
  (cd web && npm ci --no-audit --no-fund)
  cp "$lock" "$stamp"
fi
