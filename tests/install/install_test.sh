#!/usr/bin/env bash
# Installs the build into a prefix, moves the tree elsewhere, and starts the program from there:
# it must find its libraries and help, and its .desktop file must be valid.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
prefix=$work/moved

for file in lib/moxan/clipconv.hlp lib/moxan/products.hlp lib/moxan/gloss.hlp \
    lib/moxan/libclipio16.so \
    share/applications/moxan-streamwright.desktop \
    share/icons/hicolor/scalable/apps/moxan-streamwright.svg; do
    [[ -f $prefix/$file ]] || { echo "missing $file"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/moxan-streamwright.desktop"
fi

# Still running after two seconds: it started, and nothing it loads is missing.
status=0
XDG_CONFIG_HOME=$work/settings XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
    timeout 2 "$prefix/bin/clipconv" || status=$?
[[ $status == 124 ]] || { echo "clipconv ended with status $status"; exit 1; }
echo "installed, moved and started"
