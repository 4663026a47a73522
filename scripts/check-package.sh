#!/usr/bin/env bash
# Builds the Debian package and checks it:
#  - its name, version and architecture;
#  - its declared dependencies: run-time packages only, every library its
#    programs load comes from a package it depends on, and the packages the
#    libraries cannot name (engine helper, Qt's Chinese texts, a CJK font);
#  - that apt can resolve them from the Debian archive (when apt has its lists);
#  - Debian's own package check (lintian): no error and no warning;
#  - its menu entry (desktop-file-validate: not even a hint);
#  - the programs unpacked with dpkg -x: `vantrel --version`, and `vantrel rank`
#    against the packaged simulator.
# Not part of ./test.sh. Usage: scripts/check-package.sh [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ "$build" = build ]; then
  ./scripts/setup.sh vantrel vantrel-sim || exit 1
else
  cmake --build "$build" -j"$(nproc)" --target vantrel vantrel-sim || exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/vantrel_${version}_${arch}.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: cpack did not write $deb" >&2; ls "$build"/*.deb >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

work=$(mktemp -d)
sim=
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"

# One package name a line; "a | b" counts as both.
tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//' | sed '/^$/d' | sort -u >"$work/depends.txt"
declared() { grep -qxF "$1" "$work/depends.txt"; }

for p in libqt6webenginecore6-bin qt6-translations-l10n fonts-wqy-microhei libqt6sql6-sqlite libqt6sql6-psql libqt6charts6; do
  declared "$p" || fail "does not depend on $p"
done
if grep -E -- '-dev$|^(cmake|build-essential|g\+\+|googletest|libgtest.*|libbenchmark.*|xvfb|xauth|ccache)$' \
  "$work/depends.txt"; then
  fail "depends on packages only the build needs (above)"
fi

# The package that holds a library, under any of the names it is reached by
# (/lib is /usr/lib on a merged system; dpkg knows only the name it unpacked).
owner_of() {
  local real candidate out
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${real#/usr}" "$(dirname "$1")/$(basename "$real")"; do
    if out=$(dpkg -S "$candidate" 2>/dev/null); then
      echo "${out%%:*}"
      return
    fi
  done
}

# Every library the packaged programs load must come from a declared package.
dpkg-deb -x "$deb" "$work/root"
mapfile -t programs < <(find "$work/root" -type f -perm -u+x)
((${#programs[@]})) || fail "no programs in the package"
for program in "${programs[@]}"; do
  readelf -h "$program" >/dev/null 2>&1 || continue
  libraries=$(ldd "$program")
  dynamic=$(readelf -d "$program")
  if grep -q 'not found' <<<"$libraries"; then
    fail "${program#"$work/root"} misses libraries: $(grep 'not found' <<<"$libraries" | tr -s ' \n' ' ')"
  fi
  grep -q 'libQt6Sql' <<<"$dynamic" && ! declared libqt6sql6-sqlite \
    && fail "${program#"$work/root"} uses Qt SQL but the package does not depend on libqt6sql6-sqlite"
  for needed in $(sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' <<<"$dynamic"); do
    path=$(awk -v lib="$needed" '$1 == lib { print $3 }' <<<"$libraries")
    [ -n "$path" ] || continue
    owner=$(owner_of "$path")
    if [ -z "$owner" ]; then
      fail "${program#"$work/root"}: $needed ($path) belongs to no Debian package"
    elif ! declared "$owner"; then
      fail "${program#"$work/root"}: $needed comes from $owner, which the package does not depend on"
    fi
  done
done
((failures)) || pass "dependencies: run-time packages only, every library's package declared"

# apt resolves every name from the archive (without installing anything).
if grep -q 'Candidate: [0-9]' <<<"$(apt-cache policy libqt6core6 2>/dev/null)"; then
  if apt-get install --simulate --no-install-recommends "$(readlink -f "$deb")" >"$work/apt.txt" 2>&1; then
    pass "apt-get install --simulate resolves the dependencies"
  else
    cat "$work/apt.txt" >&2
    fail "apt-get install --simulate"
  fi
else
  echo "skipped: apt has no package lists here (run apt-get update) to resolve the dependencies"
fi

# Debian's package check, installed here when missing (it is not needed to
# build). Any error or warning fails; its informational tags are shown but
# pass.
if ! command -v lintian >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends lintian \
    >"$work/lintian-install.txt" 2>&1 || cat "$work/lintian-install.txt" >&2
fi
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed and could not be installed"
elif lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1; then
  pass "lintian: no error, no warning"
  sed 's/^/    /' "$work/lintian.txt"
else
  cat "$work/lintian.txt" >&2
  fail "lintian"
fi

# The changelog's latest entry is this version.
logged=$(zcat "$work/root/usr/share/doc/vantrel/changelog.gz" 2>/dev/null | sed -n '1s/^vantrel (\([^)]*\)).*/\1/p')
[ "$logged" = "$version" ] && pass "changelog.gz: latest entry $logged" \
  || fail "the changelog's latest entry is '$logged', the package's version $version"

# The menu entry: errors, warnings and hints all fail (two main categories,
# for instance, list the program twice in some menus).
desktop=$work/root/usr/share/applications/com.vantrel.Vantrel.desktop
if [ ! -f "$desktop" ]; then
  fail "no menu entry in the package"
elif out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
  pass "desktop-file-validate: the menu entry is clean"
else
  fail "desktop-file-validate: $out"
fi

# The unpacked programs, run as a user would, with a home of their own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM VANTREL_TESTING VANTREL_TIME_SCALE
mkdir -p "$HOME"
bin=$work/root/usr/bin
out=$("$bin/vantrel" --version 2>&1)
[ "$out" = "V$version" ] && pass "vantrel --version: $out" || fail "vantrel --version: $out"

"$bin/vantrel-sim" >"$work/sim.txt" 2>&1 &
sim=$!
for _ in $(seq 100); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"
if ! grep -q '^SearchSite=' "$work/Config.ini"; then
  cat "$work/sim.txt" >&2
  fail "the packaged simulator did not start"
else
  printf '%s\n' 鲜花 英语培训 seo优化 机票 >"$work/keywords.txt"
  if timeout 300 "$bin/vantrel" rank --config "$work/Config.ini" --address www.vantrel-demo.com \
    "$work/keywords.txt" >"$work/rank.txt" 2>"$work/rank-err.txt"; then
    lines=$(grep -c $'\t' "$work/rank.txt")
    if [ "$lines" -eq 4 ] && ! grep -q $'\t查询超时' "$work/rank.txt"; then
      pass "vantrel rank against the packaged simulator:"
      sed 's/^/    /' "$work/rank.txt"
    else
      fail "vantrel rank printed $lines result lines"
      cat "$work/rank.txt" "$work/rank-err.txt" >&2
    fi
  else
    fail "vantrel rank exited with status $?"
    cat "$work/rank.txt" "$work/rank-err.txt" >&2
  fi
  # The run went into the history through the SQLite driver the package depends on.
  kept=$("$bin/vantrel" history --config "$work/Config.ini" --run 1 2>"$work/history-err.txt" | grep -c $'\t')
  if [ "$kept" -eq 4 ] && [ -f "$work/Config.history.db" ]; then
    pass "vantrel history: the run kept in Config.history.db"
  else
    fail "vantrel history printed $kept lines of the run"
    cat "$work/rank-err.txt" "$work/history-err.txt" >&2
  fi
fi

echo "package: $deb, $(du -k "$deb" | cut -f1) KiB; installed $(field Installed-Size) KiB"
if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checked"
