#!/usr/bin/env bash
# Fails on any #include in src/ that points up a layer or across subsystems.
#
#   app  >  session account ranking inspect tools  >  shell widgets history  >  common
#
# A subsystem never includes another; in the layer below them, shell (window
# pieces) builds on widgets, and history stands beside both, on common only.
# A folder of src/ that is not named here fails too, until it is given its place.
#
# Usage: check_includes.sh SRC_DIR
set -u
src=${1:?usage: check_includes.sh SRC_DIR}

declare -A may=(
  [app]="app session account ranking inspect tools shell widgets history common"
  [session]="session shell widgets history common"
  [account]="account shell widgets history common"
  [ranking]="ranking shell widgets history common"
  [inspect]="inspect shell widgets history common"
  [tools]="tools shell widgets history common"
  [shell]="shell widgets common"
  [widgets]="widgets common"
  [history]="history common"
  [common]="common"
)

bad=0
files=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  rel=${file#"$src"/}
  from=${rel%%/*}
  if [[ -z ${may[$from]+set} ]]; then
    echo "$rel: folder '$from' has no layer in $(basename "$0")"
    bad=1
  fi
done < <(find "$src" -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -print0)
if [[ $files -eq 0 ]]; then
  echo "no sources under $src"
  exit 1
fi

# One pass over every source: "path:line:#include "folder/Header.h"". A bare
# name is the file's own folder and is left alone.
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
while IFS= read -r hit; do
  rel=${hit#"$src"/}
  file=${rel%%:*}
  rest=${rel#*:}
  line=${rest%%:*}
  target=${rest#*:}
  target=${target#*\"}
  target=${target%%\"*}
  while [[ $target == ../* ]]; do target=${target#../}; done
  [[ $target == */* ]] || continue
  from=${file%%/*}
  to=${target%%/*}
  [[ -n ${may[$from]+set} ]] || continue
  [[ -z ${may[$to]+set} && ! -d $src/$to ]] && continue # a path of a library, not ours
  if [[ " ${may[$from]} " != *" $to "* ]]; then
    echo "$file:$line: #include \"$target\" ($from may not include $to)"
    bad=1
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$src")

[[ $bad -eq 0 ]] && echo "$files files, every include points down"
exit $bad
