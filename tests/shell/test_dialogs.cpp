// The message box as a person sees it, not as a scripted run answers it.
#include "shell/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, MessageShowsPageTextAsText)
{
    // Text as a page may give it, with what Qt would take for HTML.
    const QString text = QStringLiteral("计划“<img src=\"file:///etc/x.png\"><b>A&amp;B</b>”读取失败");
    Dialogs::setHeadless(false);
    QString drawn;
    Qt::TextFormat format = Qt::AutoText;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                drawn = label->text();
                format = label->textFormat();
            }
            box->done(QMessageBox::Ok);
        }
        if (clock.elapsed() > 10000)
            QApplication::exit();
    });
    poll.start(10);
    Dialogs::message(nullptr, text);
    Dialogs::setHeadless(true);
    EXPECT_EQ(drawn, text);
    EXPECT_EQ(format, Qt::PlainText);
}

} // namespace
