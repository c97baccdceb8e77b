#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a clean folder tree and checks what it holds:
# the program (which must run from there and keep its data in the per-user folder), the desktop entry,
# the icons, the AppStream metadata (validated), the manual page and the declared dependencies.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/_CPack_Packages/*/DEB/*.deb 2>/dev/null | head -1)
[[ -n "$deb" ]] || deb=$(ls "$work"/*.deb | head -1)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6printsupport6 libqt6sql6 libqt6sql6-sqlite libsodium23; do
    grep -q "$needed" <<<"$depends" || { echo "missing dependency: $needed"; exit 1; }
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/checkwright \
         usr/share/applications/org.checkwright.Checkwright.desktop \
         usr/share/metainfo/org.checkwright.Checkwright.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/checkwright.svg \
         usr/share/icons/hicolor/48x48/apps/checkwright.png \
         usr/share/icons/hicolor/256x256/apps/checkwright.png \
         usr/share/man/man1/checkwright.1; do
    [[ -e "$root/$f" ]] || { echo "not in the package: $f"; exit 1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.checkwright.Checkwright.metainfo.xml"

version=$("$root/usr/bin/checkwright" --version)
echo "$version"
[[ "$version" == Checkwright\ * ]] || { echo "unexpected --version output"; exit 1; }

# Installed, the data goes to the per-user folder, not beside the executable.
home="$work/home"
mkdir -p "$home"
echo "pw" | HOME="$home" XDG_DATA_HOME="$home/.local/share" "$root/usr/bin/checkwright" set-login admin >/dev/null
[[ -f "$home/.local/share/checkwright/login.txt" ]] || { echo "login.txt not in the per-user folder"; exit 1; }
[[ ! -e "$root/usr/bin/login.txt" ]] || { echo "data written beside the installed program"; exit 1; }
echo "package check passed"
