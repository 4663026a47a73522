// Every caption of the main window and its dialogs is whole at this system's
// font: the designer's widths were made for other font metrics.
#include "account/frmAddKey1.h"
#include "app/FrmAbout.h"
#include "app/frmMain.h"
#include "app/StartupState.h"
#include "common/AppPaths.h"
#include "ranking/frmAddKey.h"
#include "ranking/frmResult.h"
#include "ranking/RankingPanel.h"
#include "session/frmLogin.h"
#include "shell/Dialogs.h"
#include "shell/frmLoading.h"
#include "shell/frmSet.h"
#include "shell/SSTab.h"
#include "widgets/FitText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The controls of `window` with a caption that the user can see, those on
// every page of its tab sets included.
QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    const QList<SSTab *> tabSets = window->findChildren<SSTab *>();
    const auto check = [&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const bool captioned = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                                   || w->property("caption").isValid();
            if (!captioned || !w->isVisibleTo(window) || FitText::neededWidth(w) == 0)
                continue;
            if (!FitText::textFits(w)) {
                const QString text = w->property("caption").isValid() ? w->property("caption").toString()
                                     : qobject_cast<QLabel *>(w)  ? qobject_cast<QLabel *>(w)->text()
                                                                  : qobject_cast<QAbstractButton *>(w)->text();
                const QString entry = window->objectName() + QLatin1Char('/') + w->objectName() + QLatin1String(" \"")
                                      + text + QLatin1String("\" ") + QString::number(w->width()) + QLatin1String(" < ")
                                      + QString::number(FitText::neededWidth(w));
                if (!cut.contains(entry))
                    cut << entry;
            }
        }
    };
    if (tabSets.isEmpty())
        check();
    for (SSTab *tabs : tabSets) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check();
        }
    }
    return cut;
}

void expectAllFit(QWidget *window)
{
    const QStringList cut = cutCaptions(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

class CaptionsFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dialogs::setHeadless(true);
        AppPaths::setSettingsFile(m_dir.filePath(QStringLiteral("Config.ini")));
        Startup() = StartupState();
    }

    QTemporaryDir m_dir;
};

TEST_F(CaptionsFitTest, MainWindowAndItsDialogs)
{
    frmMain main;
    main.Timer5->stop();
    main.show();
    expectAllFit(&main);

    main.ranking->Command4->click();
    ASSERT_NE(main.ranking->addKeyWindow(), nullptr);
    expectAllFit(main.ranking->addKeyWindow());
    main.ranking->addKeyWindow()->close();

    main.MenuResult->trigger();
    ASSERT_NE(main.ranking->resultWindow(), nullptr);
    expectAllFit(main.ranking->resultWindow());
    main.ranking->resultWindow()->close();

    main.MenuAbout->trigger();
    FrmAbout *about = main.findChild<FrmAbout *>();
    ASSERT_NE(about, nullptr);
    expectAllFit(about);
    about->close();

    main.MenuSet->trigger();
    frmSet *settings = main.findChild<frmSet *>();
    ASSERT_NE(settings, nullptr);
    expectAllFit(settings);
    settings->close();

    frmLoading loading(&main);
    loading.show();
    expectAllFit(&loading);
    loading.close();

    // The login window without its page: what it shows is its own.
    frmLogin login(main, main.session, &main);
    login.show();
    expectAllFit(&login);
    login.close();

    frmAddKey1 addToAccount(&main);
    addToAccount.show();
    expectAllFit(&addToAccount);
}

} // namespace
