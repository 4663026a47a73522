// Every caption of the main window and its dialogs is whole at this system's
// font (the designer's widths were made for other font metrics), and no
// control with a caption lies over another one or reaches past its parent.
#include "account/frmAddKey1.h"
#include "app/FrmAbout.h"
#include "app/frmMain.h"
#include "app/StartupState.h"
#include "common/AppPaths.h"
#include "ranking/frmAddKey.h"
#include "ranking/frmResult.h"
#include "ranking/RankingPanel.h"
#include "ranking/ResultCategories.h"
#include "session/frmLogin.h"
#include "shell/Dialogs.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "shell/frmLoading.h"
#include "shell/frmSet.h"
#include "shell/SSTab.h"
#include "widgets/FitText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool isCaptioned(const QWidget *w)
{
    return (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
            || w->property("caption").isValid())
           && FitText::neededWidth(w) > 0;
}

// Boxes the user reads or types into, which nothing may cover either.
bool isBox(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w);
}

QString nameOf(const QWidget *w)
{
    const QRect r = w->geometry();
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
           + QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What `w` draws, in its parent's coordinates: a check box or option button
// its box and caption (the rest of its rectangle is empty), a one-line label
// its text, any other control its whole rectangle.
QRect shownRect(const QWidget *w)
{
    const auto textRect = [w](const QRect &within, int alignment, const QString &text) {
        return w->style()->itemTextRect(w->fontMetrics(), within, alignment, true, text);
    };
    QRect shown;
    if (auto *button = qobject_cast<const QAbstractButton *>(w);
        button && (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))) {
        const bool check = qobject_cast<const QCheckBox *>(w);
        QStyleOptionButton option;
        option.initFrom(w);
        option.text = button->text();
        const QRect box = w->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, w);
        const QRect contents = w->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
        shown = box | textRect(contents, Qt::AlignLeft | Qt::AlignVCenter, button->text());
    } else if (auto *label = qobject_cast<const QLabel *>(w); label && !label->wordWrap()) {
        shown = textRect(label->contentsRect(), int(label->alignment()), label->text());
    } else {
        return w->geometry();
    }
    return shown.translated(w->pos());
}

// Captioned controls of the same parent that lie over each other, and those
// that reach past their parent's edge (the parent cuts them off there).
QStringList overlaps(QWidget *window)
{
    QStringList found;
    QList<QWidget *> parents{window};
    parents += window->findChildren<QWidget *>();
    for (QWidget *parent : parents) {
        if (!parent->isVisibleTo(window) && parent != window)
            continue;
        QList<QWidget *> controls;
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow() && (isCaptioned(w) || isBox(w)) && w->isVisibleTo(window))
                controls << w;
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect a = shownRect(controls[i]);
            // A control wholly outside (a default button kept out of sight) shows nothing to
            // cut; boxes inside frames and scroll areas stand as their owner places them.
            if (isCaptioned(controls[i]) && parent->rect().intersects(a) && !parent->rect().contains(a))
                found << window->objectName() + QLatin1Char('/') + nameOf(controls[i]) + QLatin1String(" reaches past ")
                             + nameOf(parent);
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                // A shared edge row (a label's descent on a box's frame) hides nothing.
                const QRect both = a & shownRect(controls[j]);
                if (both.width() > 1 && both.height() > 1)
                    found << window->objectName() + QLatin1Char('/') + nameOf(controls[i]) + QLatin1String(" over ")
                                 + nameOf(controls[j]);
            }
        }
    }
    return found;
}

// The controls of `window` with a caption that the user can see, those on
// every page of its tab sets included.
QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    const QList<SSTab *> tabSets = window->findChildren<SSTab *>();
    const auto check = [&] {
        for (const QString &entry : overlaps(window)) {
            if (!cut.contains(entry))
                cut << entry;
        }
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!isCaptioned(w) || !w->isVisibleTo(window))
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

using CaptionsFitTest = TestSupport::FreshProcessTest;

TEST_F(CaptionsFitTest, MainWindowAndItsDialogs)
{
    const auto window = TestSupport::MainWindowWithoutStartup();
    frmMain &main = *window;
    const TestSupport::Controls ui(main.ranking);
    main.show();
    expectAllFit(&main);

    ui.command(4)->click();
    ASSERT_NE(main.ranking->addKeyWindow(), nullptr);
    expectAllFit(main.ranking->addKeyWindow());
    main.ranking->addKeyWindow()->close();

    main.MenuResult->trigger();
    ASSERT_NE(main.ranking->resultWindow(), nullptr);
    expectAllFit(main.ranking->resultWindow());
    // Thirds give the longest percentages, and a failed check a seventh line:
    // the window grows wider (and taller), its button row with it.
    for (qsizetype timedOut : {0, 1}) {
        main.ranking->resultWindow()->setText(BuildStatisticsText(3, 1, 1, 1, 0, timedOut));
        expectAllFit(main.ranking->resultWindow());
    }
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
