#pragma once

#include <QWidget>

class QNetworkAccessManager;
class QProgressBar;
class QTimer;

// The splash window: shows progress while the publisher's version document is
// read, then asks for the main window.
class frmIndex : public QWidget
{
    Q_OBJECT

public:
    explicit frmIndex(QWidget *parent = nullptr);

    // Starts the two one-shot timers of the start-up.
    void start();

    QProgressBar *ProgressBar1;
    QTimer *Timer5;
    QTimer *Timer4;

signals:
    // The version document has been read (or could not be): open the main window.
    void mainWindowWanted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onTimer5();
    void onTimer4();

    QNetworkAccessManager *m_network = nullptr;
};
