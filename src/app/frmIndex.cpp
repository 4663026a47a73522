/*
 * Shows the splash, animates its progress bar and finds out the latest version before asking for
 * the main window. start() sets off two timers that each fire once: one runs the bar, the other
 * fetches the version document. The bar's loop waits while letting events run, so the fetch, and
 * even the building of the main window, can happen inside it. The version is stored in the shared
 * start-up state before mainWindowWanted is emitted, and that signal follows whether the fetch
 * works, fails or is switched off.
 */
#include "frmIndex.h"

#include "StartupState.h"
#include "VersionCheck.h"
#include "common/AppVersion.h"
#include "common/Endpoints.h"
#include "common/PublisherLinks.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

frmIndex::frmIndex(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ProgressBar1(new QProgressBar(this))
    , Timer5(new QTimer(this))
    , Timer4(new QTimer(this))
{
    setObjectName(QStringLiteral("frmIndex"));
    // Has to be set before start(): onTimer5 leaves after its first step when this is false.
    Startup().SplashActive = true;
    setWindowTitle(QStringLiteral("Vantrel") + AppVersion);
    resize(twipsSize(6450, 3750));
    // Needs the size set above. With a screen centre at x 960 and a window 400 wide,
    // rect().center() is 199 and the window goes to x 761. Without a screen the position is left
    // alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twipsRect(1718, 3120, 3015, 195));
    ProgressBar1->setTextVisible(false);

    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(ScaledMs(10));
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(ScaledMs(250));
    connect(Timer5, &QTimer::timeout, this, &frmIndex::onTimer5);
    connect(Timer4, &QTimer::timeout, this, &frmIndex::onTimer4);
}

void frmIndex::start()
{
    // Started once the window stands: showing a splash window already lets
    // events run, and the start-up must not run inside that.
    Timer5->start();
    Timer4->start();
}

void frmIndex::onTimer5()
{
    // A QTimer repeats, and the loop below lets events run; without the stop this handler would be
    // entered again from inside itself.
    Timer5->stop();
    ProgressBar1->setRange(0, 100);
    QPointer<frmIndex> self(this);
    for (int value = 10; value <= 100; ++value) {
        ProgressBar1->setValue(value);
        // Checked at each of the 91 steps from 10 to 100, so the bar stays where it is once the
        // main window has taken over.
        if (!Startup().SplashActive)
            return;
        WaitPumping(10);
        // The splash may have been deleted during the wait; ProgressBar1 would be gone with it.
        if (!self)
            return;
    }
}

void frmIndex::onTimer4()
{
    // Another tick would start a second download and emit mainWindowWanted twice.
    Timer4->stop();
    const QString document = PublisherLinks::versionDocument();
    if (document.isEmpty()) {
        Startup().LatestVersion.reset();
        emit mainWindowWanted();
        return;
    }

    // One GET with a bound; a document that cannot be read leaves the version
    // unknown, and start-up goes on as if the versions were equal.
    m_network = new QNetworkAccessManager(this);
    m_network->setTransferTimeout(ScaledMs(5000));
    QNetworkRequest request{QUrl(document)};
    QNetworkReply *reply = m_network->get(request);
    // The transfer timeout restarts with every byte: a server that trickles
    // would keep the splash up. The whole download has the same bound.
    QTimer::singleShot(ScaledMs(5000), reply, [reply] {
        // abort() makes the reply emit finished with an error, so the handler below still runs and
        // start-up goes on. As the timer's context, the reply also cancels it when deleted first.
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is still emitting its signal, so it cannot be deleted outright; it stays
        // readable for the lines below.
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        // An HTTP error status such as 404 counts as an error here too, so the text of an error
        // page is not searched for a version.
        Startup().LatestVersion = ok ? LatestVersionFrom(reply->readAll()) : std::nullopt;
        emit mainWindowWanted();
    });
}

// Positions are fractions of the window's size, so the picture follows it; the font sizes and
// corner radii are fixed.
void frmIndex::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0.0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(0.6, QColor(0x2f, 0x7d, 0xd8));
    sky.setColorAt(1.0, QColor(0x8c, 0xc4, 0xf2));
    painter.fillRect(area, sky);

    // A rising bar chart: the keywords climbing the results page.
    painter.setPen(Qt::NoPen);
    const qreal base = area.height() * 0.78;
    const qreal barWidth = area.width() * 0.045;
    for (int i = 0; i < 6; ++i) {
        // Heights run from 10% to 45% of the window and opacity from 40 to 165. The sixth bar ends
        // at 0.62 + 5 * 0.063 + 0.045 = 0.98 of the width, just inside the edge.
        const qreal h = area.height() * (0.10 + 0.07 * i);
        painter.setBrush(QColor(255, 255, 255, 40 + 25 * i));
        painter.drawRoundedRect(QRectF(area.width() * 0.62 + i * barWidth * 1.4, base - h, barWidth, h), 2, 2);
    }

    painter.setPen(Qt::white);
    QFont title = font();
    title.setPointSizeF(28);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(area.width() * 0.07, area.height() * 0.16, area.width(), area.height() * 0.3),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantrel"));
    // Taken from the widget's font again, so the title's bold does not carry over; the last line
    // of text uses this font too.
    QFont subtitle = font();
    subtitle.setPointSizeF(11);
    painter.setFont(subtitle);
    painter.drawText(QRectF(area.width() * 0.075, area.height() * 0.45, area.width() * 0.6, area.height() * 0.12),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("关键词排名批量查询 ") + AppVersion);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(area.width() * 0.075, area.height() * 0.66, area.width() * 0.6, area.height() * 0.12),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("正在启动，请稍候……"));
}
