/*
 * Builds the console page from fixed positions in twips, with no Qt layout to manage them. The
 * constructor places each control as a child of the page, so the page owns it, and applyLayout()
 * later changes sizes only, leaving every position as it was built.
 */
#include "ConsoleTab.h"

#include "common/browser/BrowserPane.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QLabel *label(QWidget *page, const QString &text, int left, int top, bool bold = false)
{
    auto *l = new QLabel(text, page);
    QFont font = l->font();
    font.setBold(bold);
    l->setFont(font);
    // No layout sizes this label, so it has to fit itself, and only after the font is set, because
    // bold text needs more room.
    l->adjustSize();
    l->move(twipsToPixels(left), twipsToPixels(top));
    return l;
}

} // namespace

ConsoleTab::ConsoleTab(QWidget *page)
    : QObject(page)
{
    setObjectName(QStringLiteral("ConsoleTab"));
    heading = label(page, QStringLiteral("输出"), 90, 420);

    Text3 = new QPlainTextEdit(page);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Text3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono;
    // Families are tried in order until one is installed, so Chinese text keeps a fixed pitch on
    // Windows and Linux alike.
    mono.setFamilies({QStringLiteral("新宋体"), QStringLiteral("NSimSun"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("monospace")});
    mono.setPointSize(9);
    Text3->setFont(mono);
    Text3->setGeometry(twipsRect(60, 660, 13425, 5475));

    accountGroup = label(page, QStringLiteral("帐号信息"), 90, 6270, true);
    accountLabel = label(page, QStringLiteral("帐号名称："), 300, 6630);
    Text6_0 = new QLineEdit(page);
    Text6_0->setObjectName(QStringLiteral("Text6(0)"));
    Text6_0->setReadOnly(true);
    Text6_0->setGeometry(twipsRect(1230, 6570, 3105, 285));

    WebBrowser7 = new BrowserPane(page);
    WebBrowser7->setObjectName(QStringLiteral("WebBrowser7"));
    WebBrowser7->setGeometry(twipsRect(60, 7320, 13425, 1000));
}

void ConsoleTab::applyLayout(int paneWidth, int webBrowser7Height)
{
    // Only the width follows the window; the log keeps the height set in the constructor.
    Text3->resize(twipsToPixels(paneWidth), Text3->height());
    // A negative height becomes 0. With MainLayout's initial sizes its rule yields 8745 - 1900 -
    // 5475 = 1370 twips.
    WebBrowser7->resize(twipsToPixels(paneWidth), twipsToPixels(qMax(webBrowser7Height, 0)));
}
