#!/usr/bin/env bash
# Builds the Debian package in a configured build folder, unpacks it into a
# scratch root and checks what a user's machine would get: the layout, the
# desktop entry and metadata, lintian's verdict and the shared-library
# dependencies.
#
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)

failures=0
fail()
{
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

cmake --build "$build" -j 2 >/dev/null
# A package from an earlier run must not pass for this one.
rm -f "$build"/orvikal_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/orvikal_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single orvikal_*.deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

usr=$root/usr
program=$usr/lib/orvikal/orvikal
[ -f "$program" ] && [ -x "$program" ] || fail "no executable at usr/lib/orvikal/orvikal"
link=$usr/bin/orvikal
if [ ! -L "$link" ]; then
  fail "usr/bin/orvikal is not a symbolic link"
elif [ "$(readlink -f "$link")" != "$(readlink -f "$program")" ]; then
  fail "usr/bin/orvikal points to $(readlink "$link"), not to the executable"
fi
case "$(readlink "$link" 2>/dev/null)" in
  /*) fail "usr/bin/orvikal is an absolute link" ;;
esac

# The window is a module beside the executable, a library rather than a
# program, that shows nothing but its entry; the executable itself needs no
# Qt library but QtCore, which is what keeps the command line's start short.
module=$usr/lib/orvikal/orvikal-window.so
if [ ! -f "$module" ]; then
  fail "no window module orvikal-window.so beside the executable"
else
  [ "$(stat -c %a "$module")" = 644 ] || fail "the window module has mode $(stat -c %a "$module"), not 644"
  exported=$(nm -D --defined-only "$module" | awk '{ print $3 }')
  [ "$exported" = OrvikalRunWindow ] || fail "the window module exports more than its entry: $exported"
  readelf -d "$module" | grep -q 'NEEDED.*libQt6Widgets' || fail "the window module does not link Qt Widgets"
fi
if [ -f "$program" ]; then
  if readelf -d "$program" | grep NEEDED | grep -v 'libQt6Core' | grep -q 'libQt6'; then
    fail "the executable links Qt libraries besides QtCore"
  fi
  # Started through the link with no display, the program finds its module
  # and says the display is missing, not the module.
  no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$link" 2>&1 || true)
  [ "$no_display" = "cannot open a display: set DISPLAY or WAYLAND_DISPLAY" ] ||
    fail "usr/bin/orvikal with no display says: $no_display"
fi

# The help file is built only where chmcmd was found at configure time.
if grep -Eq '^CHMCMD:FILEPATH=.*chmcmd' "$build/CMakeCache.txt"; then
  [ -s "$usr/lib/orvikal/Orvikal.chm" ] || fail "no Orvikal.chm beside the executable"
else
  echo "note: chmcmd was not found when configuring; no help file expected"
fi

app_id=io.github.orvikal.Orvikal
desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry in usr/share/applications"
[ -f "$metainfo" ] || fail "no AppStream metadata in usr/share/metainfo"
for size in 16 32 48 128; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/orvikal.png" ] || fail "no ${size}x${size} icon"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/orvikal.svg" ] || fail "no scalable icon"
[ -f "$usr/share/doc/orvikal/copyright" ] || fail "no copyright file"

# The desktop entry must start what the package installs, under the icon name it installs.
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
  # %F: the files a file manager opens with it or drops on its launcher.
  grep -qx 'Exec=orvikal %F' "$desktop" || fail "the desktop entry does not run orvikal with the files"
  grep -qx 'MimeType=text/x-orvikal-list;text/plain;' "$desktop" || fail "the desktop entry declares no list file type"
  grep -qx 'Icon=orvikal' "$desktop" || fail "the desktop entry does not name the orvikal icon"
  # Docks tie a window to its launcher by the class part of WM_CLASS, which
  # the program sets to its ASCII name (ui.smoke_xvfb checks the window's).
  grep -qx 'StartupWMClass=Orvikal' "$desktop" || fail "the desktop entry has no StartupWMClass=Orvikal"
  categories=$(sed -n 's/^Categories=//p' "$desktop")
  main_categories=0
  for category in ${categories//;/ }; do
    case "$category" in
      AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | Science | \
        Settings | System | Utility) main_categories=$((main_categories + 1)) ;;
    esac
  done
  [ "$main_categories" -eq 1 ] || fail "the desktop entry names $main_categories main categories: $categories"
fi
# The list file type, as shared-mime-info builds it into a database.
mime_xml=$usr/share/mime/packages/$app_id.xml
if [ -f "$mime_xml" ]; then
  mime=$root/mime-database
  mkdir -p "$mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$mime_xml" "$mime/packages/"
  update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database rejects the list file type"
  for glob in torque centroid; do
    grep -q "^[0-9]*:text/x-orvikal-list:\*\.$glob\.txt$" "$mime/globs2" 2>/dev/null ||
      fail "the list file type has no *.$glob.txt"
  done
  grep -q '^text/x-orvikal-list text/plain$' "$mime/subclasses" 2>/dev/null ||
    fail "the list file type is no kind of text/plain"
else
  fail "no list file type in usr/share/mime/packages"
fi
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo" >&2 || true
    fail "appstreamcli rejects the metadata"
  }
  grep -q '<url type="homepage">[^<]' "$metainfo" || fail "the metadata names no homepage"
  # The README's pictures, by their file names, and a release of this version.
  for picture in "$source"/docs/screenshot-*.png; do
    grep -q "<image[^>]*>https://[^<]*/$(basename "$picture")</image>" "$metainfo" ||
      fail "the metadata has no screenshot $(basename "$picture")"
  done
  version=$(dpkg-deb -f "$deb" Version)
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "the metadata has no release entry for $version"
fi

# Lintian's errors and any hardening tag, at every level, fail the check; the
# other tags are shown for the record.
lintian_out=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$lintian_out" ] || printf 'lintian:\n%s\n' "$lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then
  fail "lintian reports errors"
fi
if grep -q '^[A-Z]: [^ ]*: hardening-' <<<"$lintian_out"; then
  fail "lintian reports missing hardening flags"
fi
# The fortification overrides stand only while every source of the program
# and its window module really is compiled with fortification.
unfortified=$(awk '
  /"command":/ { command = $0 }
  /"file":/ && /\/(calc|ui|cli|app)\// && !/\/tests\// && command !~ /-D_FORTIFY_SOURCE=2/ { print $2 }
' "$build/compile_commands.json")
[ -z "$unfortified" ] || fail "compiled without -D_FORTIFY_SOURCE=2: $unfortified"

# dpkg-shlibdeps must have added the Qt libraries the executable and the
# window module link (Gui and Widgets come from the module alone).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib"
done
# The layout's metrics were made for the Ming face: no other font may stand in.
grep -Eq '(^|, )fonts-arphic-uming(,|$)' <<<"$depends" || fail "Depends lacks fonts-arphic-uming alone"
! grep -q 'fonts-noto' <<<"$depends" || fail "Depends allows another Chinese font"
! grep -q 'libqt6svg6' <<<"$depends" || fail "Depends names libqt6svg6, which nothing uses"
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
for package in xchm xdg-utils qt6-translations-l10n; do
  grep -q "\b$package\b" <<<"$recommends" || fail "Recommends lacks $package"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
