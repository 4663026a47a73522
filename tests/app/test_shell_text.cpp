/*
 * Checks two text rules by value: how an entry is stamped and joined to the log, and how a version
 * label is read from a document and compared with AppVersion.
 */
#include "app/VersionCheck.h"
#include "common/AppVersion.h"
#include "common/Gb18030.h"
#include "shell/OutputLog.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputLog, EntriesStandOneEmptyLineApart)
{
    QString box = AppendLogEntry(QString(), QStringLiteral("加载计划完成"), QTime(9, 5, 7));
    EXPECT_EQ(box, QStringLiteral("09:05:07 -> 加载计划完成\r\n"));
    // The first result goes back in. It ends in one line break already, so a second one before the
    // new stamp makes the empty line; an empty log gets none.
    box = AppendLogEntry(box, QStringLiteral("复制关键词成功"), QTime(9, 5, 31));
    EXPECT_EQ(box, QStringLiteral("09:05:07 -> 加载计划完成\r\n\r\n09:05:31 -> 复制关键词成功\r\n"));
    EXPECT_EQ(AppendLogEntry(QString(), "x", QTime(23, 0, 0)), QStringLiteral("23:00:00 -> x\r\n"));
}

TEST(VersionCheck, Rules)
{
    // The label is what follows the first "softver", trimmed. A label that differs only in case,
    // v1.3, still counts as an upgrade; no label counts as none.
    const struct {
        QByteArray document;
        std::optional<QString> latest;
        bool upgrade;
    } cases[] = {
        {"softverV1.3", QStringLiteral("V1.3"), false},
        {"softver  V1.3 \r\n", QStringLiteral("V1.3"), false},
        {"softver v1.3", QStringLiteral("v1.3"), true},
        {"softver V1.4", QStringLiteral("V1.4"), true},
        {"x softver V1.3 softver V9", QStringLiteral("V1.3 softver V9"), true},
        {"SOFTVER V1.3", std::nullopt, false},
        {"", std::nullopt, false},
        {Gb18030::encode(QStringLiteral("版本 softver V1.3")), QStringLiteral("V1.3"), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LatestVersionFrom(c.document), c.latest) << c.document.constData();
        EXPECT_EQ(IsNewerVersionAvailable(AppVersion, LatestVersionFrom(c.document)), c.upgrade)
            << c.document.constData();
    }
}

} // namespace
