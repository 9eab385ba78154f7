#pragma once

// The charge logs of gem purchases, delivered until the server accepts them.
//
// A purchase the store charged and the shop credited is kept in the save document at once
// (keep), before anything is sent, so neither a failed log nor the end of the process loses it.
// A sender then reports the kept logs one at a time, oldest first, each with the body the
// charge-log request always had; a log leaves the document only when the server answered OK.
// Every screen that opens the gem shop runs a sender at its charge-log step, and the start
// sequence runs one after the log-in, before the loads, for what an earlier run left.
//
// The request carries no purchase id: a log whose answer was lost after the server applied it is
// sent again and applied again. The server cannot tell the two apart.

#include "System/HbdKeptDelivery.h"
#include "System/HbdPaymentInfo.h"
#include "System/NetStep.h"

class ChargeLogSender {
public:
    // Keeps one credited purchase for the screen kind's charge log (EGetChargeKind) and writes
    // the save document at once; false when the document could not be written (the record stays
    // in memory and the save flag stays set, so the next save writes it).
    static bool keep(const SPaymentInfo& info, int kind);

    // One frame of sending. Ok once nothing is pending; Failed when the request failed or the
    // client cannot send (no log-in): the log stays kept and the next step starts over with it.
    // A log the server refused (a status other than "OK") is dropped and logged. A request dropped because another was in flight is asked again
    // once that one has been answered.
    NetOutcome step();

    // Whether a sent log waits for its answer.
    bool isSent() const { return m_Request.isSent(); }

private:
    NetStep m_Request;
};
