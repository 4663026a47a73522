#pragma once

#include <QWidget>

class QTabBar;

// A tab set whose pages cover the whole control, tab strip included, so that
// controls are placed in the tab set's own coordinates as in the designer
// (the strip takes the top 345 twips; page contents start below it).
class SSTab : public QWidget
{
    Q_OBJECT

public:
    explicit SSTab(QWidget *parent = nullptr);

    // Adds a tab and returns its page, on which the caller places controls.
    QWidget *addTab(const QString &caption);
    QWidget *page(int index) const;
    int count() const;

    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar *tabBar() const { return m_tabBar; }

signals:
    void currentChanged(int index);
    // A double click anywhere on the tab set: its tabs or an empty spot of a page.
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCurrentPage();

    QTabBar *m_tabBar;
    QList<QWidget *> m_pages;
};
