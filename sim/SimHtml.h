#pragma once

#include <QByteArray>
#include <QString>

// Small text helpers shared by the simulator's page builders.
namespace SimHtml {

// "&", "<", ">", '"' and "'" as entities: safe in text and in quoted attributes.
QString escape(const QString &text);

// Every byte of the UTF-8 text percent-encoded except ASCII letters, digits and "-_.~".
QString encodeComponent(const QString &text);

// Decodes %XX sequences as UTF-8 bytes; with plusIsBlank a "+" becomes a blank
// (form encoding), otherwise it stays a plus.
QString decodeComponent(const QByteArray &raw, bool plusIsBlank);

} // namespace SimHtml
