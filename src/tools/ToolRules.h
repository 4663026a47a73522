#pragma once

#include <QString>
#include <QStringList>

// What the web tools read out of pages and how they turn it into list
// entries: plain text rules, no window and no browser.

// The chat service's visitor page, as the pane's body HTML in the legacy markup.
// True when the page holds a visitor section at all (a list that may be empty).
bool HasVisitorSection(const QString &bodyHtml);
// Every visitor line of every visitor section, in page order: the title of
// the visitor's name cell up to the parenthesis that closes it, with the
// markup's escapes undone. Empty titles are no visitors.
QStringList VisitorLines(const QString &bodyHtml);

// The entry List13 shows for a full visitor line of List14. A line in the
// chat service's format, "[name]  (region) (address", gives the address: the
// text after the first "(" that follows the last "]  (" (the last, because a
// visitor may carry the marker in their own name). A line without the marker
// is taken whole, then cut after its first "(" if it has one.
QString EntryOfVisitorLine(const QString &line);

// The three candidate answers of the IP look-up service's answer page, each
// as plain text: markup removed, entities decoded, white space simplified.
struct IpAnswerCandidates {
    QString main;
    QString firstReference;
    QString secondReference;
};
IpAnswerCandidates IpAnswerCandidatesOf(const QString &bodyHtml);

// The longest candidate; ties go to the main answer, then to the first reference.
QString ChooseIpAnswer(const IpAnswerCandidates &candidates);

// Whether `address` is the look-up service's answer page for `entry`: the
// address, as shown or percent-decoded, holds the entry's text.
bool IsAnswerAddressFor(const QString &address, const QString &entry);

// What List15 gets for an entry whose answer page did not come in time, and
// for one whose query could not be sent or whose answer page did not load
// (dropped connection, error status) or was replaced before it was read.
QString IpTimeoutText();   // "查询超时"
QString IpFailedText();    // "查询失败"

// The look-up service's form page, opened with a fixed example address.
QString IpLookupFormAddress(const QString &ipLookupSite);
QString IpLookupExampleAddress(); // "1.1.1.1"

// Whether `address` is a page of the service at `serviceSite`: its host is
// the service's host or a sub-domain of the service's domain (the service's
// host without a leading "www."). False when either has no host.
bool IsServiceAddress(const QString &address, const QString &serviceSite);

// The quick query's page answers a form; a submit captioned with a space.
QString QuickQueryInputName();  // "iptext"
QString QuickQueryButtonText(); // "查 询"
