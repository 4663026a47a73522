/*
 * Names an element by its pane, document and index, and passes each operation on to the pane,
 * which does the work.
 */
#include "BrowserElement.h"

#include "BrowserPane.h"

BrowserElement::BrowserElement(BrowserPane *pane, const QString &document, int index)
    : m_pane(pane)
    , m_document(document)
    , m_index(index)
{
}

bool BrowserElement::isNull() const
{
    // A default-made handle has index -1 and is null; this says nothing about whether the pane
    // still exists.
    return m_index < 0 || m_document.isEmpty();
}

BrowserPane *BrowserElement::pane() const
{
    return m_pane.data();
}

QString BrowserElement::document() const
{
    return m_document;
}

int BrowserElement::index() const
{
    return m_index;
}

bool BrowserElement::setValue(const QString &value) const
{
    return m_pane && m_pane->setValue(*this, value);
}

bool BrowserElement::click() const
{
    return m_pane && m_pane->click(*this);
}

QImage BrowserElement::picture() const
{
    return m_pane ? m_pane->picture(*this) : QImage();
}
