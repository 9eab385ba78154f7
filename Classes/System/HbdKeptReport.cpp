#include "System/HbdKeptReport.h"

#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

bool KeptReportSender::keep(std::vector<SKeptReport> reports)
{
    Playdata* playdata = Playdata::getInstance();
    playdata->setKeptReports(std::move(reports));
    if (!playdata->save()) {
        KPLOG("quest report kept in memory only: the save document could not be written");
        playdata->saveSetFlag();
        return false;
    }
    return true;
}

KeptReportSender::Outcome KeptReportSender::step()
{
    Playdata* playdata = Playdata::getInstance();
    if (!m_Request.isSent() && playdata->getKeptReports().empty())
        return Outcome::Done;
    const velorin::NetOutcome outcome = m_Request.step([playdata] {
        const SKeptReport& report = playdata->getKeptReports().front();
        return NetCom::getInstance()->sendKept(report.path, report.body);
    });
    switch (outcome) {
    case velorin::NetOutcome::Waiting: return Outcome::Waiting;
    case velorin::NetOutcome::Failed:
        if (!NetCom::getInstance()->getIsNetRefused()) {
            KPLOG("kept quest report not delivered; kept for the next start");
            return Outcome::Failed;
        }
        KPLOG("kept quest report %s refused by the server: dropped", playdata->getKeptReports().front().path.c_str());
        break;
    case velorin::NetOutcome::Ok: break;
    }
    playdata->removeFirstKeptReport();
    playdata->saveDoIfFlag();
    return playdata->getKeptReports().empty() ? Outcome::Done : Outcome::Waiting;
}
