/*
 * Sends a publisher address on to be opened, or shows an information message when it is empty, and
 * supplies the texts for a missing site.
 */
#include "PublisherPage.h"

#include "shell/Dialogs.h"

#include <QUrl>

QString NoPublisherPageText()
{
    return QStringLiteral("未设置发布者网站，无法打开该页面。");
}

QString NoPublisherUpdateText()
{
    return QStringLiteral("未设置发布者网站，无法在线升级。");
}

void OpenPublisherPage(QWidget *owner, const QString &address)
{
    if (address.isEmpty()) {
        Dialogs::message(owner, NoPublisherPageText(), QMessageBox::Information);
        return;
    }
    Dialogs::openUrl(QUrl(address));
}
