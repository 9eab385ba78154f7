/*
 * Saves kept requests and sends them one at a time, one call per frame, through callbacks that
 * hide which list is being served.
 */
#include "System/HbdKeptDelivery.h"

#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

bool KeptDelivery::saveNow(const char* what)
{
    Playdata* playdata = Playdata::getInstance();
    if (playdata->save())
        return true;
    KPLOG("%s kept in memory only: the save document could not be written", what);
    playdata->saveSetFlag();
    return false;
}

NetOutcome KeptDelivery::step(NetStep& request, const std::function<size_t()>& count, const std::function<bool()>& send,
                              const std::function<void()>& dropFirst, const char* what)
{
    // An already sent request still has to be answered, so an empty list ends the work only when
    // none is under way.
    if (!request.isSent() && count() == 0)
        return NetOutcome::Ok;
    switch (request.step(send)) {
    case NetOutcome::Waiting: return NetOutcome::Waiting;
    case NetOutcome::Failed:
        if (!NetCom::getInstance()->getIsNetRefused()) {
            KPLOG("%s not delivered; kept for the next try", what);
            return NetOutcome::Failed;
        }
        KPLOG("%s refused by the server: dropped", what);
        break;
    case NetOutcome::Ok: break;
    }
    dropFirst();
    Playdata::getInstance()->saveDoIfFlag();
    // With two kept, the first answer gives Waiting and the second Ok.
    return count() == 0 ? NetOutcome::Ok : NetOutcome::Waiting;
}
