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

# A manual page per program, whose synopsis is the usage its --help prints:
# one line per form, the options in the same order.
# The forms of a --help: the lines after "Usage:" that start with the program's
# name, each with its continuation lines (indented further, starting with an
# option), and without the description that may follow on the same line.
help_forms() {
  "$prefix/bin/$1" --help | awk -v program="$1" '
    /^Usage:/ && !done { usage = 1; next }
    usage && /^$/ { usage = 0; done = 1 }
    !usage { next }
    $1 == program { if (form != "") print form; form = $0; sub(/^ +/, "", form); sub(/   .*/, "", form); next }
    form != "" && /^ +(\[|--)/ { line = $0; sub(/^ +/, "", line); form = form " " line; next }
    { if (form != "") print form; form = "" }
    END { if (form != "") print form }'
}
# The forms of a manual page's SYNOPSIS, as man shows it on a wide terminal.
man_forms() {
  local page=$prefix/share/man/man1/$1.1.gz
  [ -f "$page" ] || return 1
  LC_ALL=C.UTF-8 MANWIDTH=300 man -l "$page" 2>/dev/null | col -bx | sed 's/−/-/g' | awk -v program="$1" '
    /^SYNOPSIS/ { synopsis = 1; next }
    synopsis && /^[^ ]/ { synopsis = 0 }
    !synopsis || /^ *$/ { next }
    $1 == program { if (form != "") print form; form = $0; sub(/^ +/, "", form); next }
    { line = $0; sub(/^ +/, "", line); form = form " " line }
    END { if (form != "") print form }'
}
for program in vantrel vantrel-sim; do
  if ! man=$(man_forms "$program"); then
    fail "no manual page share/man/man1/$program.1.gz"
    continue
  fi
  help=$(help_forms "$program")
  [ -n "$help" ] || fail "$program --help shows no usage"
  [ "$man" = "$help" ] || fail "the manual page of $program says:"$'\n'"$man"$'\n'"its --help says:"$'\n'"$help"
done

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
