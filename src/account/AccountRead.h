#pragma once

#include "ConsoleListReader.h"

#include <QString>
#include <functional>

class BrowserPane;

// The account's structure read without windows, for the command line: the
// plans, and on request the units and keywords of every plan (or of one).

struct AccountReadOptions {
    bool keywords = false; // the units and keywords too
    QString planId;        // only this plan; empty: every plan
};

struct AccountReadCallbacks {
    // A plan, as the plan list shows it.
    std::function<void(const QString &planId, const QString &planName)> plan;
    // A keyword of a unit of a plan.
    std::function<void(const QString &planId, const QString &unitId, const QString &unitName, const QString &keyword)>
        keyword;
    // Which list is being read, before it is.
    std::function<void(const QString &what)> reading;
    // A list that could not be read after its retries; the read goes on with the next.
    std::function<void(const QString &message)> failed;
};

struct AccountReadReport {
    enum class Status { Done, NotSignedIn, NoSuchPlan, ReadFailed };
    Status status = Status::Done;
    QString userId;
    int failedReads = 0;
    qint64 totalMs = 0;
    ConsoleListTimes times;
};

// Signed in means what the ranking's console preview checks: the console's
// tool page answers with an address that holds the user id.
AccountReadReport ReadAccount(BrowserPane &pane, const AccountReadOptions &options,
                              const AccountReadCallbacks &callbacks, const ConsoleListBounds &bounds = {});
