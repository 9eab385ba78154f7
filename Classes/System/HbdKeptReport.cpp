/*
 * Connects the kept quest reports in Playdata to the shared delivery steps.
 */
#include "System/HbdKeptReport.h"

#include "System/HbdKeptDelivery.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"

bool KeptReportSender::keep(std::vector<SKeptReport> reports)
{
    Playdata::getInstance()->setKeptReports(std::move(reports));
    return KeptDelivery::saveNow("quest report");
}

NetOutcome KeptReportSender::step()
{
    Playdata* playdata = Playdata::getInstance();
    return KeptDelivery::step(
        m_Request, [playdata] { return playdata->getKeptReports().size(); },
        [playdata] {
            // front() needs a report: an unsent request gets this far only after
            // KeptDelivery::step found the list non-empty.
            const SKeptReport& report = playdata->getKeptReports().front();
            return NetCom::getInstance()->sendKept(report.path, report.body);
        },
        [playdata] { playdata->removeFirstKeptReport(); }, "kept quest report");
}
