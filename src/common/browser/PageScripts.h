#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// The fixed page scripts (resources under :/browser) and the one way of calling
// them: the arguments travel as a JSON literal, never as code.
namespace PageScripts {

// Call text for the script `name` (such as "find") with `arguments`, for the
// application's isolated world: the script gets the shared helpers first.
QString call(const QString &name, const QJsonObject &arguments = QJsonObject());
// Call text for a script that runs in the page's own world: the arguments
// only, no helpers (the page must not see them).
QString callInPage(const QString &name, const QJsonObject &arguments = QJsonObject());

// `value` serialised as a JavaScript expression that evaluates to the same data.
QString jsonLiteral(const QJsonObject &value);

// For tests: sees the code part and the data part of every call text made.
using CallObserver = std::function<void(const QString &code, const QString &data)>;
void setCallObserver(CallObserver observer);

} // namespace PageScripts
