#pragma once

#include <QWidget>

class BrowserPane;
class ClickImage;
class QComboBox;
class QLabel;
class QToolBar;

// A pane's navigation toolbar (Back, Forward, Stop, Refresh, Home, Search),
// the label "地址：" and the address box whose list keeps the addresses the
// pane has shown, newest first and each once. A pick from the list or Enter
// in the box navigates the pane; the pane's completion event (which one is
// the pane's, see RecordOn) moves its address to the top of the list.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    enum class RecordOn { NavigationComplete, DocumentComplete };

    NavigationBar(const QString &toolbarName, const QString &boxName, QWidget *parent = nullptr);

    // Connects the bar to its pane; the address is recorded on the given event.
    void attach(BrowserPane *pane, RecordOn recordOn);
    BrowserPane *pane() const { return m_pane; }

    // Adds the hide picture at the right end of the address box (address bars
    // over the panes of "调价操作").
    ClickImage *addHideImage(const QString &name);

    // Moves the pane's current address to the top of the list and selects it.
    // The selection this makes does not navigate (SuppressNavigate is on meanwhile).
    void RecordPaneAddress();
    bool SuppressNavigate() const { return m_suppressNavigate; }

    // The address as the box shows it: the pane's address with non-ASCII
    // text readable rather than percent-encoded.
    static QString displayAddress(const QString &address);

    QToolBar *toolbar() const { return m_toolbar; }
    QLabel *label() const { return m_label; }
    QComboBox *addressBox() const { return m_box; }
    ClickImage *hideImage() const { return m_hide; }

    // Lays out the toolbar, the label and the box as designed; `boxWidth` in twips.
    void setBoxWidth(int boxWidthTwips);

private:
    void onButton(const QString &key);
    void navigateToBox();

    QToolBar *m_toolbar;
    QLabel *m_label;
    QComboBox *m_box;
    ClickImage *m_hide = nullptr;
    BrowserPane *m_pane = nullptr;
    bool m_suppressNavigate = false;
};
