#pragma once

#include <QObject>

class BrowserPane;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The tab "控制台": the output log, the signed-in account and an information pane.
class ConsoleTab : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleTab(QWidget *page);

    void applyLayout(int paneWidth, int webBrowser7Height);

    QLabel *heading = nullptr;
    QPlainTextEdit *Text3 = nullptr;
    QLabel *accountGroup = nullptr;
    QLabel *accountLabel = nullptr;
    QLineEdit *Text6_0 = nullptr; // Text6(0): the account name after login
    BrowserPane *WebBrowser7 = nullptr;
};
