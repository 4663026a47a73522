#include "SimCatalog.h"

#include <QByteArray>

#include <algorithm>

namespace {

const QString kDemo = QStringLiteral("www.vantrel-demo.com");

SimAd ad(const char *title, const char *display)
{
    return SimAd{QString::fromUtf8(title), QString::fromUtf8(display)};
}

SimAd demo(const char *title, const char *suffix = "")
{
    return SimAd{QString::fromUtf8(title), kDemo + QString::fromUtf8(suffix)};
}

// The hand-made pages. The last column is the line the ranking parser gives
// for the demo display address; the sim tests check it against the counts.
QList<SimCatalogEntry> makeBuiltIn()
{
    QList<SimCatalogEntry> list;

    // Demo on the second of four promoted ads (the example line of the ranking parser).
    list.append({QStringLiteral("鲜花"),
                 {{ad("鲜花速递_同城2小时送达_花礼网", "www.huali-sim.com/xianhua"),
                   demo("鲜花预订 - Vantrel演示商城,全场包邮"),
                   ad("送女友鲜花_99朵玫瑰特价", "www.meigui-shop.com"),
                   ad("鲜花批发 基地直供", "www.huahui-pifa.com/shop")},
                  {},
                  {ad("网上订花 鲜花店", "www.dinghua-sim.com"),
                   ad("生日鲜花_当日送达", "www.shengri-hua.com"),
                   ad("进口鲜花 同城配送", "www.jinkou-flower.com"),
                   ad("花束定制 设计师手作", "www.huashu-dingzhi.com"),
                   ad("开业花篮 满百包邮", "www.kaiye-hualan.com"),
                   ad("永生花礼盒 官方商城", "www.yongsheng-hua.com")}},
                 QStringLiteral("推广:第2名,共4条 链接0条 右侧6条")});

    // Demo on the third of eight right-hand ads.
    list.append({QStringLiteral("英语培训"),
                 {{},
                  {ad("英语培训_外教一对一", "www.waijiao-sim.com"),
                   ad("少儿英语 免费试听", "www.shaoer-english.com"),
                   ad("商务英语培训班", "www.shangwu-yingyu.com"),
                   ad("雅思托福 名师小班", "www.yasi-tuofu.com"),
                   ad("成人英语 零基础入门", "www.chengren-english.com/ad")},
                  {ad("英语口语速成", "www.kouyu-sim.com"),
                   ad("在线学英语 首课免费", "www.zaixian-yingyu.com"),
                   demo("英语培训 - Vantrel演示学校", "/english"),
                   ad("新概念英语 周末班", "www.xingainian-sim.com"),
                   ad("英语四六级 冲刺", "www.siliuji-sim.com"),
                   ad("职场英语 企业内训", "www.zhichang-yingyu.com"),
                   ad("剑桥英语 少儿考级", "www.jianqiao-sim.com"),
                   ad("英语培训机构 排名", "www.peixun-paiming.com")}},
                 QStringLiteral("右侧:第3名,共8条 推广0条 链接5条")});

    // Demo nowhere; some display lines carry a date after the address.
    list.append({QStringLiteral("网站建设"),
                 {{ad("网站建设_企业建站 一站式服务", "www.jianzhan-sim.com 2013-05-20"),
                   ad("网站制作 模板建站 三天上线", "www.moban-web.com"),
                   ad("高端网站建设 品牌设计", "www.gaoduan-site.com/design")},
                  {},
                  {ad("做网站 找我们", "www.zuowangzhan-sim.com"),
                   ad("网站设计 响应式", "www.xiangying-web.com"),
                   ad("营销型网站建设", "www.yingxiao-site.com"),
                   ad("商城网站开发", "www.shangcheng-dev.com"),
                   ad("网站建设报价", "www.baojia-web.com"),
                   ad("外贸网站建设", "www.waimao-site.com"),
                   ad("手机网站制作", "www.shouji-web.com 2013-06-01")}},
                 QStringLiteral("无 推广3条 链接0条 右侧7条")});

    // Demo on the second of three link-block ads.
    list.append({QStringLiteral("seo优化"),
                 {{ad("SEO优化_关键词快速排名", "www.seo-paiming.com"),
                   ad("网站优化 按效果付费", "www.youhua-sim.com")},
                  {ad("seo优化公司 十年经验", "www.seo-gongsi.com"),
                   demo("SEO优化 - Vantrel演示", "/seo"),
                   ad("整站优化 包年服务", "www.zhengzhan-seo.com")},
                  {ad("SEO培训 实战课程", "www.seo-peixun.com"),
                   ad("网站诊断 免费分析", "www.zhenduan-sim.com"),
                   ad("外链建设", "www.wailian-sim.com"),
                   ad("百度排名优化", "www.paiming-youhua.com")}},
                 QStringLiteral("链接:第2名,共3条 推广2条 右侧4条")});

    // Demo both first promoted and last right-hand: the promoted block wins.
    list.append({QStringLiteral("搜索引擎营销"),
                 {{demo("搜索引擎营销 - Vantrel演示服务商", "/sem 2013-06")},
                  {},
                  {ad("竞价托管 专业团队", "www.jingjia-tuoguan.com"),
                   ad("SEM培训 课程", "www.sem-peixun.com"),
                   ad("网络营销外包", "www.yingxiao-waibao.com"),
                   ad("营销推广 方案", "www.tuiguang-fangan.com"),
                   demo("搜索营销 Vantrel演示", "/sem")}},
                 QStringLiteral("推广:第1名,共1条 链接0条 右侧5条")});

    // A keyword with "+", "#", "/" and a blank; demo on the last of five promoted ads.
    list.append({QStringLiteral("c++/c# 教程"),
                 {{ad("C++教程_从入门到精通", "www.cpp-jiaocheng.com"),
                   ad("C#开发培训 就业班", "www.csharp-peixun.com"),
                   ad("编程入门 视频教程", "www.biancheng-sim.com/video"),
                   ad("程序员培训 包就业", "www.chengxuyuan-sim.com"),
                   demo("C++/C#教程 - Vantrel演示课堂", "/cpp")},
                  {ad("C语言 在线练习", "www.c-lianxi.com"),
                   ad("Visual Studio 教程", "www.vs-jiaocheng.com")},
                  {ad("Java培训", "www.java-peixun-sim.com"),
                   ad("Python入门", "www.python-rumen.com"),
                   ad("算法课程", "www.suanfa-sim.com")}},
                 QStringLiteral("推广:第5名,共5条 链接2条 右侧3条")});

    // Demo written in capitals on the first right-hand ad (the parser ignores case).
    list.append({QStringLiteral("办公家具"),
                 {{},
                  {ad("办公家具_厂家直销", "www.bangong-jiaju.com"),
                   ad("办公桌椅 批发", "www.zhuoyi-pifa.com"),
                   ad("屏风工位 定制", "www.pingfeng-sim.com"),
                   ad("文件柜 保险柜", "www.wenjiangui-sim.com")},
                  {ad("办公家具 - VANTREL演示家具城", "WWW.VANTREL-DEMO.COM/JIAJU"),
                   ad("老板桌 实木", "www.laobanzhuo-sim.com")}},
                 QStringLiteral("右侧:第1名,共2条 推广0条 链接4条")});

    // The first link-block ad belongs to another advertiser whose address
    // contains the demo address; the substring test counts it as a hit.
    list.append({QStringLiteral("机票"),
                 {{},
                  {ad("特价机票 - 演示旅行网", "www.vantrel-demo.com.cn/jipiao"),
                   ad("国际机票 比价", "www.jipiao-sim.com"),
                   demo("机票预订 - Vantrel演示", "/jipiao")},
                  {}},
                 QStringLiteral("链接:第1名,共3条 推广0条 右侧0条")});

    // A keyword with "&", "%" and a blank.
    list.append({QStringLiteral("T恤&袜子 100%"),
                 {{ad("纯棉T恤 批发", "www.chenshan-sim.com"), demo("T恤袜子 Vantrel演示店", "/tshirt")},
                  {ad("袜子 十双包邮", "www.wazi-sim.com")},
                  {}},
                 QStringLiteral("推广:第2名,共2条 链接1条 右侧0条")});

    // No ads at all: a results page with the click counter and no block markers.
    list.append({QStringLiteral("无广告测试"), {{}, {}, {}}, QStringLiteral("无 推广0条 链接0条 右侧0条")});

    return list;
}

// Advertisers of the derived pages; none of them contains the demo address.
const char *const kSites[] = {
    "www.jiaju-sim.com",    "www.lvyou-sim.com",      "www.peixun-sim.com",    "www.jiankang-sim.com",
    "www.qiche-sim.com",    "www.fangchan-sim.com",   "www.shuma-sim.com",     "www.muying-sim.com",
    "www.jiaoyu-sim.com",   "www.falv-sim.com",       "www.jinrong-sim.com",   "www.meishi-sim.com",
    "www.zhuangxiu-sim.com", "www.wuliu-sim.com",     "www.yiliao-sim.com",    "www.hunqing-sim.com",
    "www.sheying-sim.com",  "www.chongwu-sim.com",    "www.yundong-sim.com",   "www.bangong-sim.com",
};
// Sites that bid on almost every keyword from day 2 on, so that a run's
// competitor table has sites in common between keywords and a site's places
// move from day to day.
const char *const kRivals[] = {"www.tongxing-sim.com", "www.youxuan-sim.com", "www.quanwang-sim.com"};
const char *const kPaths[] = {"", "", "/ad", "/zt", "/shop", "/a1"};
const char *const kTitleForms[] = {"%1_官方网站", "%1 - 专业服务 值得信赖", "%1 特价促销 限时优惠",
                                   "找%1 就上这里", "%1_厂家直销", "%1 免费咨询"};

// xorshift64*: small, fast and the same on every platform.
class Sequence
{
public:
    explicit Sequence(quint64 seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
    quint32 next(quint32 bound)
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return quint32(((m_state * 0x2545F4914F6CDD1DULL) >> 32) % bound);
    }

private:
    quint64 m_state;
};

} // namespace

QString SimCatalog::demoDisplayAddress()
{
    return kDemo;
}

QString SimCatalog::promoSiteHost()
{
    return QStringLiteral("e.vantrel-sim.test");
}

const QList<SimCatalogEntry> &SimCatalog::builtIn()
{
    static const QList<SimCatalogEntry> list = makeBuiltIn();
    return list;
}

const SimCatalogEntry *SimCatalog::findBuiltIn(const QString &keyword)
{
    for (const SimCatalogEntry &entry : builtIn()) {
        if (entry.keyword == keyword)
            return &entry;
    }
    return nullptr;
}

SimAdBlocks SimCatalog::adsFor(const QString &keyword)
{
    if (const SimCatalogEntry *entry = findBuiltIn(keyword))
        return entry->ads;
    return derivedAds(keyword);
}

SimAdBlocks SimCatalog::derivedAds(const QString &keyword)
{
    Sequence seq(keywordHash(keyword));
    constexpr quint32 siteCount = sizeof(kSites) / sizeof(kSites[0]);

    // Sites are drawn without repetition, so no advertiser shows twice on a page.
    QList<int> sites;
    for (quint32 i = 0; i < siteCount; ++i)
        sites.append(int(i));
    for (quint32 i = siteCount - 1; i > 0; --i)
        sites.swapItemsAt(int(i), int(seq.next(i + 1)));

    SimAdBlocks blocks;
    int nextSite = 0;
    auto fill = [&](QList<SimAd> &block) {
        const quint32 count = seq.next(6);
        for (quint32 i = 0; i < count; ++i) {
            const QString title = QString::fromUtf8(kTitleForms[seq.next(6)]).arg(keyword);
            const QString display = QString::fromUtf8(kSites[sites[nextSite++]])
                                    + QString::fromUtf8(kPaths[seq.next(6)]);
            block.append(SimAd{title, display});
        }
    };
    fill(blocks.promoted);
    fill(blocks.link);
    fill(blocks.right);

    // About one page in three shows the demo advertiser somewhere, so a demo
    // run over any keywords finds some hits.
    if (seq.next(3) == 0) {
        QList<SimAd> *candidates[] = {&blocks.promoted, &blocks.link, &blocks.right};
        QList<SimAd> &block = *candidates[seq.next(3)];
        const SimAd demoAd{keyword + QStringLiteral(" - Vantrel演示"), kDemo};
        if (block.isEmpty())
            block.append(demoAd);
        else
            block[int(seq.next(quint32(block.size())))] = demoAd; // keeps 0..5 ads per block
    }
    return blocks;
}

SimAdBlocks SimCatalog::previewAds(const QString &keyword, int area)
{
    SimAdBlocks blocks = adsFor(keyword);
    if (area == 1)
        return blocks;
    Sequence seq(keywordHash(keyword) ^ (quint64(quint32(area)) * 0x9E3779B97F4A7C15ULL));
    for (QList<SimAd> *block : {&blocks.promoted, &blocks.link, &blocks.right}) {
        const auto n = quint32(block->size());
        if (n > 1)
            std::rotate(block->begin(), block->begin() + seq.next(n), block->end());
        if (!block->isEmpty() && seq.next(3) == 0)
            block->removeLast();
    }
    return blocks;
}

SimAdBlocks SimCatalog::dayAds(const QString &keyword, int day)
{
    if (day <= 1)
        return adsFor(keyword);
    SimAdBlocks blocks = previewAds(keyword, day);
    QList<SimAd> *byBlock[] = {&blocks.promoted, &blocks.link, &blocks.right};
    const quint64 hash = keywordHash(keyword);
    for (quint64 r = 0; r < sizeof(kRivals) / sizeof(kRivals[0]); ++r) {
        // The home block is the keyword's; the day decides the rest.
        Sequence home(hash ^ ((r + 1) * 0xD1B54A32D192ED03ULL));
        Sequence today(hash ^ ((r + 1) * 0xD1B54A32D192ED03ULL) ^ (quint64(quint32(day)) * 0x9E3779B97F4A7C15ULL));
        quint32 block = home.next(3);
        const quint32 chance = today.next(8);
        if (chance == 0)
            continue; // stays away today
        if (chance == 1)
            block = (block + 1 + today.next(2)) % 3;
        QList<SimAd> &ads = *byBlock[block];
        const SimAd rival{QString::fromUtf8(kTitleForms[home.next(6)]).arg(keyword), QString::fromUtf8(kRivals[r])};
        ads.insert(int(today.next(quint32(ads.size()) + 1)), rival);
    }
    return blocks;
}

QStringList SimCatalog::rivalSites()
{
    QStringList sites;
    for (const char *site : kRivals)
        sites << QString::fromUtf8(site);
    return sites;
}

quint64 SimCatalog::keywordHash(const QString &keyword)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : keyword.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

QString SimCatalog::resultLine(const SimAdBlocks &ads, const QString &displayAddress)
{
    auto position = [&displayAddress](const QList<SimAd> &block) {
        for (int i = 0; i < block.size(); ++i) {
            if (block[i].display.contains(displayAddress, Qt::CaseInsensitive))
                return i + 1;
        }
        return 0;
    };
    const QString a = QString::number(ads.promoted.size()), b = QString::number(ads.link.size()),
                  c = QString::number(ads.right.size());
    if (const int p = position(ads.promoted))
        return QStringLiteral("推广:第%1名,共%2条 链接%3条 右侧%4条").arg(p).arg(a, b, c);
    if (const int p = position(ads.link))
        return QStringLiteral("链接:第%1名,共%2条 推广%3条 右侧%4条").arg(p).arg(b, a, c);
    if (const int p = position(ads.right))
        return QStringLiteral("右侧:第%1名,共%2条 推广%3条 链接%4条").arg(p).arg(c, a, b);
    return QStringLiteral("无 推广%1条 链接%2条 右侧%3条").arg(a, b, c);
}
