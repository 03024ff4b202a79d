#!/usr/bin/env bash
# Builds the Debian package kestavo_<version>_<arch>.deb.
#
#   bash scripts/package.sh                    release build in build/release (made or
#                                              brought up to date), package into build/
#   bash scripts/package.sh BUILD_DIR [OUT]    packages an existing build as it is (the
#                                              tests package build/test), into OUT (build/)
#
# Prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# == 0)); then
  bash scripts/install-deps.sh
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKESTAVO_BUILD_TESTS=OFF >/dev/null
  cmake --build build/release -j"$(nproc)" --target kestavo kestavo_metainfo kestavo_docs
  build=build/release
  out=build
else
  build=$1
  out=${2:-build}
fi
mkdir -p "$out"

version=$(node packaging/releases.mjs version)
# The build's setting, the one its change log is signed with.
maintainer=$(sed -n 's/^KESTAVO_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ -n "$maintainer" ] || { echo "package: $build/CMakeCache.txt names no KESTAVO_MAINTAINER" >&2; exit 1; }
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
# The staging install must not take the place of the build's own install_manifest.txt
# (the list `xargs rm` uses to uninstall a `cmake --install`).
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then cp -p "$manifest" "$stage/install_manifest.txt"; fi
restore_manifest() {
  if [ -f "$stage/install_manifest.txt" ]; then cp -p "$stage/install_manifest.txt" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$stage"' EXIT
root=$stage/root

# The package holds what `cmake --install --strip` lays out: program, desktop files, the
# compressed manual page, copyright and change log.
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
restore_manifest

# Whatever the umask of the build was.
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/kestavo"

# Libraries the program links: computed by dpkg-shlibdeps (it wants a debian/control).
mkdir -p "$stage/debian"
printf 'Source: kestavo\n\nPackage: kestavo\nArchitecture: any\n' >"$stage/debian/control"
shlibs=$(cd "$stage" && dpkg-shlibdeps -O -e root/usr/bin/kestavo 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "package: dpkg-shlibdeps found no dependency" >&2; exit 1; }

# WebKitGTK is opened at run time, so dpkg-shlibdeps cannot see it. The same rule it uses
# for linked libraries: the newest "first version" in the library's symbols file among
# the functions the program looks up (the JavaScriptCore ones come with the library,
# whose package pins its JavaScriptCore package to its own version).
webkit_package=libwebkit2gtk-4.1-0
functions=$(grep -o 'X(webkit_[a-z0-9_]*)' src/main/platform/gtk/webkit_library.h | sed 's/^X(\(.*\))$/\1/' | tr '\n' ' ')
webkit_version=$(dpkg-query --control-show "$webkit_package" symbols | awk -v want="$functions" '
  BEGIN { n = split(want, names); for (i = 1; i <= n; i++) need[names[i] "@Base"] = 1 }
  ($1 in need) { print $2; found[$1] = 1 }
  END {
    for (name in need) if (!(name in found)) {
      print "package: " name " is not in the library'"'"'s symbols" > "/dev/stderr"; missing = 1
    }
    exit missing
  }' | sort -V | tail -1)
# WebKit's helper processes (web, network) ship in the same package as the library.
depends="$shlibs, $webkit_package (>= $webkit_version)"

# The package's description is the desktop metadata's English summary and description.
description=$(node -e '
  const xml = require("fs").readFileSync(process.argv[1], "utf8");
  const text = (s) => s.replace(/\s+/g, " ").trim();
  const summary = text(/<summary>([^<]*)<\/summary>/.exec(xml)[1]);
  const paragraphs = [...xml.matchAll(/<p>([^<]*)<\/p>/g)].map((m) => text(m[1]));
  const wrap = (p) => p.split(" ").reduce((lines, word) => {
    const last = lines[lines.length - 1];
    if (last.length + word.length + 1 > 79) lines.push(" " + word);
    else lines[lines.length - 1] = last + " " + word;
    return lines;
  }, [""]).join("\n");
  console.log([summary, ...paragraphs.map(wrap).join("\n .\n").split("\n")].join("\n"));
' "$root/usr/share/metainfo/pl.kestavo.app.metainfo.xml")

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: kestavo
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: misc
Priority: optional
Description: $description
EOF

deb="$out/kestavo_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
