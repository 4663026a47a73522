#include "SimFaults.h"
#include "SimServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QUrl>

namespace {

template <typename Row>
QStringList namesOf(SimFaults::Table<Row> table)
{
    QStringList names;
    for (const Row &row : table)
        names << QString::fromLatin1(row.name);
    return names;
}

class SimFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    // How /sim/fault names the way a keyword's page answers now.
    QString faultOf(const QString &keyword)
    {
        httplib::Client c("127.0.0.1", m_server.port());
        c.set_url_encode(false);
        c.set_connection_timeout(5);
        c.set_read_timeout(5);
        const auto r = c.Get("/sim/fault?wd=" + QUrl::toPercentEncoding(keyword).toStdString());
        return r && r->status == 200 ? QString::fromStdString(r->body) : QStringLiteral("(no answer)");
    }

    SimServer m_server;
};

} // namespace

// A name given twice would leave its second row unreachable.
TEST(SimFaultTables, NamesAreUniquePerFamily)
{
    const QPair<const char *, QStringList> families[] = {
        {"search", namesOf(SimFaults::searchFaults())},
        {"listfault", namesOf(SimFaults::listFaults())},
        {"price", namesOf(SimFaults::priceFaults())},
        {"ip", namesOf(SimFaults::ipFaults())},
    };
    for (const auto &family : families) {
        SCOPED_TRACE(family.first);
        EXPECT_FALSE(family.second.isEmpty());
        EXPECT_EQ(QSet<QString>(family.second.begin(), family.second.end()).size(), family.second.size())
            << family.second.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(family.second.contains(QString()));
    }
    // search=random is the switch that picks among the rows, never a row itself.
    EXPECT_FALSE(namesOf(SimFaults::searchFaults()).contains(QStringLiteral("random")));
}

// Each in-process mode of the price tool has its row, so none answers as
// another by falling through.
TEST(SimFaultTables, EveryPriceModeHasOneRow)
{
    using Mode = PriceToolSwitch::Mode;
    for (const Mode mode : {Mode::Normal, Mode::Slow, Mode::Hang, Mode::Status, Mode::Drop}) {
        int rows = 0;
        for (const SimFaults::PriceFault &fault : SimFaults::priceFaults())
            rows += fault.mode == mode ? 1 : 0;
        EXPECT_EQ(rows, 1) << int(mode);
    }
}

// Every row's name is a switch /sim/control takes, and /sim/fault names the
// search faults back, for all keywords and for one.
TEST_F(SimFaultsTest, EveryFaultIsSwitchedByItsName)
{
    for (const QString &name : namesOf(SimFaults::searchFaults())) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(m_server.control(QStringLiteral("search=") + name));
        EXPECT_EQ(faultOf(QStringLiteral("鲜花")), name);
        ASSERT_TRUE(m_server.control(QStringLiteral("search=normal")));
        ASSERT_TRUE(m_server.control(QStringLiteral("search=%1&keyword=%2").arg(name, QStringLiteral("鲜花"))));
        EXPECT_EQ(faultOf(QStringLiteral("鲜花")), name);
        EXPECT_EQ(faultOf(QStringLiteral("绿植")), QStringLiteral("normal"));
        ASSERT_TRUE(m_server.control(QStringLiteral("search=normal")));
    }
    for (const QString &name : namesOf(SimFaults::listFaults()))
        EXPECT_TRUE(m_server.control(QStringLiteral("listfault=") + name)) << name.toStdString();
    for (const QString &name : namesOf(SimFaults::priceFaults()))
        EXPECT_TRUE(m_server.control(QStringLiteral("price=") + name)) << name.toStdString();
    ASSERT_TRUE(m_server.control(QStringLiteral("listfault=none&price=normal")));

    for (const char *query : {"search=late", "listfault=late", "price=late", "search=Slow"})
        EXPECT_FALSE(m_server.control(QLatin1String(query))) << query;
}

// search=random picks the same keywords, the same ways, as the recorded soak
// runs did: a new row, or rows in another order, would change them.
TEST_F(SimFaultsTest, RandomModePicksAsRecorded)
{
    QStringList pickable;
    for (const SimFaults::SearchFault &fault : SimFaults::searchFaults()) {
        if (fault.random)
            pickable << QLatin1String(fault.name);
    }
    EXPECT_EQ(pickable.join(QLatin1Char(' ')), QStringLiteral("slow hang status drop nocounter"));

    const QString recorded = QStringLiteral(
        "normal status normal normal normal drop normal normal drop normal hang hang normal normal status normal "
        "hang nocounter normal status normal normal normal slow normal drop hang normal normal slow normal normal "
        "normal normal normal nocounter normal normal normal hang normal normal hang normal slow nocounter normal normal");
    ASSERT_TRUE(m_server.control(QStringLiteral("search=random&seed=7&rate=2")));
    QStringList seen;
    for (int i = 1; i <= 48; ++i)
        seen << faultOf(QStringLiteral("关键词") + QString::number(i));
    EXPECT_EQ(seen.join(QLatin1Char(' ')), recorded);
}
