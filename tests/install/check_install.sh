#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as the desktop and
# a user would see it. Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check_install.sh BUILD_DIR}
id=com.vantrel.Vantrel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.txt" 2>&1; then
  cat "$work/install.txt" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for f in "$desktop" "$metainfo"; do [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"; done

# Errors fail the validator; its warnings and hints count as failures here
# too: a hint such as two main categories lists the program twice in some menus.
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# The whole tree: the metainfo's launchable matches the menu entry, the icon is there.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_name=$(key Exec)
[ -x "$prefix/bin/${exec_name%% *}" ] || fail "Exec=$exec_name is not an installed program"
[ -x "$prefix/bin/vantrel-sim" ] || fail "the simulator is not installed"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"

icon=$(key Icon)
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 48 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then
    fail "no ${size} pixel icon $icon"
    continue
  fi
  # Width and height stand big-endian at bytes 16 to 23 of a PNG.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon.png in ${size}x${size} is ${w}x${h}"
done

version=$("$prefix/bin/vantrel" --version) || fail "vantrel --version failed"
[ "$version" = "V1.3" ] || fail "vantrel --version said '$version'"

# An installed program is shared by the users of its prefix: its settings go to
# the user's configuration folder, even for one who may write to the prefix.
expect_settings() {
  local expected=$1
  shift
  local help
  help=$(env -u XDG_CONFIG_HOME "$@" "$prefix/bin/vantrel" --help) || fail "vantrel --help failed"
  grep -qxF "Settings file: $expected" <<<"$help" || fail "expected 'Settings file: $expected', got: $(tail -n 1 <<<"$help")"
}
expect_settings "$work/home/.config/Vantrel/Config.ini (in your configuration folder; made by the first save)" \
  HOME="$work/home"
expect_settings "$work/xdg/Vantrel/Config.ini (in your configuration folder; made by the first save)" \
  HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree checked"
