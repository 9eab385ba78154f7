#pragma once

// The quest reports a result screen could not deliver after it credited the rewards: kept in
// the save document (the remaining bodies, in sending order) and sent by the start sequence,
// next to the kept charge logs, so the loads that follow read the credited state. A report the
// server refuses (a status other than "OK": for instance a quest log it has already closed) is
// dropped and logged; only a failed transfer keeps it for the next start.

#include "System/HbdKeptDelivery.h"
#include "System/HbdPlaydataRecords.h"
#include "System/NetStep.h"

#include <vector>

class KeptReportSender {
public:
    // Replaces the kept report with these bodies and writes the save document at once; false
    // when it could not be written (the save flag stays set).
    static bool keep(std::vector<SKeptReport> reports);

    // One frame of sending, oldest first; Failed when a transfer failed or nothing could be
    // sent (no log-in): what is left stays kept.
    NetOutcome step();

private:
    NetStep m_Request;
};
