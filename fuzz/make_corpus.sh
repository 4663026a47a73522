#!/usr/bin/env bash
# Makes the seed corpora of fuzz/corpus/ from the simulator's pages: the
# pages as served (for the markup rewrite) and as the program reads them (the
# engine's body HTML in the legacy markup, from `vantrel markup`, for the
# readers), and sample settings and keyword files. Needs the normal build
# (build/bin/vantrel, build/bin/vantrel-sim) and curl. Seeds of text start
# with a zero byte: the targets read such input as UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$root/build/bin
out=$root/fuzz/corpus
work=$(mktemp -d)
"$bin"/vantrel-sim >"$work/sim.txt" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"
base=$(sed -n 's/^ConsoleSite=\(.*\)\r$/\1/p' "$work/Config.ini")
port=${base##*:}
user=81234567

get() { curl -sf -b "$work/cookies" -c "$work/cookies" "$@"; }
# The body HTML the program reads, of a page served here or of an HTML file.
legacy() { QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 "$bin"/vantrel markup --config "$work/Config.ini" "$1"; }
seed() { { printf '\0'; cat; } >"$out/$1/$2"; }
mkdir -p "$out"/{extract_between,legacy_markup,result_parser,ini_file,keyword_file,visitor_lines,console_list}

# Sign in to the console and to the chat service with curl's own cookies.
get "$base/sim/control?captcha=ABCD" >/dev/null
get "$base/" >/dev/null
get -o /dev/null -d 'entered_login=demo&entered_password=demo123&entered_imagecode=ABCD' "$base/login/submit" || true
chat="http://kf.localhost:$port"
get -o /dev/null -d 'username=u&password=p' "$chat/login.php" || true

# Pages as served.
n=0
for path in "/s?wd=%E9%B2%9C%E8%8A%B1" "/s?wd=c%2B%2B%2Fc%23%20%E6%95%99%E7%A8%8B" "/" "/plan/planListAction.do?userid=$user" \
  "/plan/planListData.do?userid=$user&page=1" "/unit/unitListData.do?planid=1001&userid=$user&page=1" \
  "/material/materialListData.do?planid=1001&userid=$user&unitid=2001&page=1" "/test/big?rows=20" "/test/clobber" \
  "/test/form" "/publisher/tool/"; do
  n=$((n + 1))
  get "$base$path" | seed legacy_markup "page$n"
done
get "$chat/kf/visitors.php?page=1" | seed legacy_markup visitors
get "http://ip.localhost:$port/ips.asp?ip=211.136.1.1&action=2" | seed legacy_markup ip_answer

# Results pages as the parser reads them, each after its display address.
for keyword in 鲜花 'c++/c# 教程' 机票 无广告测试 seo优化; do
  legacy "$base/s?wd=$(printf '%s' "$keyword" | od -An -tx1 | tr -d ' \n' | sed 's/../%&/g')" >"$work/page.html"
  { printf 'www.vantrel-demo.com\1'; cat "$work/page.html"; } | seed result_parser "$(printf '%s' "$keyword" | md5sum | cut -c1-8)"
done

# The console's list fragments and the chat and IP pages, as saved files
# served from a folder of their own (the program reads web addresses only).
mkdir -p "$work/www"
python3 -m http.server 0 --bind 127.0.0.1 --directory "$work/www" >"$work/www.txt" 2>&1 &
www=$!
trap 'kill $sim $www 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q 'port' "$work/www.txt" 2>/dev/null && break; sleep 0.1; done
wwwPort=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/www.txt" | head -n 1)
n=0
readfile() {
  n=$((n + 1))
  { printf '<meta charset="utf-8">'; get "$1"; } >"$work/www/f$n.html"
  legacy "http://127.0.0.1:$wwwPort/f$n.html"
}
readfile "$base/plan/planListData.do?userid=$user&page=1" | seed console_list plans
readfile "$base/unit/unitListData.do?planid=1001&userid=$user&page=1" | seed console_list units
readfile "$base/material/materialListData.do?planid=1001&userid=$user&unitid=2001&page=1" >"$work/keywords.legacy"
seed console_list keywords <"$work/keywords.legacy"
readfile "$chat/kf/visitors.php?page=1" | seed visitor_lines visitors1
readfile "$chat/kf/visitors.php?page=2" | seed visitor_lines visitors2
readfile "http://ip.localhost:$port/ips.asp?ip=211.136.1.1&action=2" | seed visitor_lines ip_answer

# Markers over real text.
{ printf '<TD align=left>\1</TD>\1\r\n\1'; cat "$work/keywords.legacy"; } | seed extract_between keyword_cells
printf '[\1]\1\r\n\1[a][b] x|y|z [c' | seed extract_between brackets
printf '|\1|\1,\1x|y|z' | seed extract_between same_marker

# Settings: target, key and value (each ended by "\A"), then the file.
{ printf '选项\\AstrUrl\\Awww.example.com\\A'; sed 's/$/\r/' <<'INI' | iconv -f UTF-8 -t GB18030; } >"$out/ini_file/config"
[选项]
AutoLoadPlan=1
Price=1
Shi1=1
Shi2=0
chkUrl=0
strUrl=www.
[帐户信息1]
Num=1
ShowName1=总部
Area1=北京
SiteWeb1=www.
[帐户信息2]
Num=0
INI
{ printf 'Endpoints\\ASearchSite\\A\\A'; cat "$work/Config.ini"; } >"$out/ini_file/endpoints"

# Keyword files in the encodings and line ends users have.
printf '鲜花\r\n\r\n   \r\n b \r\n英语培训\n机票\rseo优化' >"$out/keyword_file/utf8"
printf '\xef\xbb\xbf鲜花\r\nc++/c# 教程\r\n' >"$out/keyword_file/utf8_bom"
printf '鲜花\r\n英语培训\r\nT恤&袜子 100%%\r\n' | iconv -f UTF-8 -t GB18030 >"$out/keyword_file/gb18030"
printf '鲜花\r\n机票\r\n' | iconv -f UTF-8 -t UTF-16 >"$out/keyword_file/utf16"
echo "seeds: $(find "$out" -type f | wc -l) files in $out"
