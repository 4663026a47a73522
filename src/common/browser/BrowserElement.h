#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

class BrowserPane;

// A handle on one element of the document a pane showed when the handle was
// made. The element itself stays inside the page; the handle names it in a
// table our scripts keep out of the page's reach. Once the pane is gone, has
// navigated or the element has left the document, every use fails softly.
class BrowserElement
{
public:
    BrowserElement() = default;
    BrowserElement(BrowserPane *pane, const QString &document, int index);

    bool isNull() const;
    BrowserPane *pane() const;
    QString document() const;
    int index() const;

    // Shorthands for the pane's operations on this element.
    bool setValue(const QString &value) const;
    bool click() const;
    QImage picture() const;

private:
    QPointer<BrowserPane> m_pane;
    QString m_document;
    int m_index = -1;
};
