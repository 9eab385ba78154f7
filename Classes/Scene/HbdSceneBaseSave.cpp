// The base machine: the save sequences before a scene change and the time check after a return
// from the background, one step a frame.
//
// A return to the foreground while a save runs does not replace the save: a request of the save
// still in flight is answered first, then the time check runs, then the save goes on where it
// stood (its wait layer opened again), so the scene change still comes. A doSave during the
// time check is kept for after it. A save that failed keeps its error window: a return to the
// foreground changes nothing then.

#include "Scene/HbdSceneBase.h"

#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Util.h"

#include <cstdint>
#include <limits>

namespace velorin {

namespace {

constexpr float kSaveConnectingDelay = 3.0f;

bool isSaveScriptKind(int kind)
{
    return kind >= SaveKindHome && kind <= SaveKindTutoGameResult;
}

} // namespace

void SceneBase::doSave()
{
    if (m_SaveKind == SaveKindNone)
        m_SaveKind = SaveKindRequested;
    else if (m_SaveKind == SaveKindForeground && m_ResumeSaveKind == SaveKindNone)
        m_ResumeSaveKind = SaveKindRequested;
}

void SceneBase::onEnterForeground()
{
    KPLOG("back in the foreground: time check (save kind %d)", m_SaveKind);
    if (m_BaseSeqStep == -1 && m_SaveKind != SaveKindForeground) {
        KPLOG("a failed save keeps its error window");
        return;
    }
    if (m_SaveKind != SaveKindForeground && m_SaveKind != SaveKindNone)
        m_ResumeSaveKind = m_SaveKind;
    m_SaveKind = SaveKindForeground;
    m_BaseSeqStep = 0;
    m_ForegroundSent = 0;
    m_ForegroundStep.reset();
}

void SceneBase::runBaseSequence()
{
    if (m_SaveKind == SaveKindForeground)
        seqEnterForeground();
    else if (m_SaveKind == SaveKindRequested)
        seqSave();
    else if (isSaveScriptKind(m_SaveKind))
        seqSaveScript();
}

void SceneBase::seqSave()
{
    if (m_BaseSeqStep != 0)
        return;
    Playdata* playdata = Playdata::getInstance();
    if (!playdata->getSaveFlag()) {
        finishSave();
        return;
    }
    const ESaveKind kind = saveKindFor(m_SaveType, m_SaveMode);
    if (kind == SaveKindNone) {
        KPLOG("save type %d has no save sequence: a plain local save", m_SaveType);
        playdata->saveDoIfFlag();
        finishSave();
        return;
    }
    startConnecting(kSaveConnectingDelay);
    m_SaveKind = kind;
    m_BaseSeqStep = 0;
    m_SaveIndex = 0;
    m_SaveRunner.begin(kind);
}

void SceneBase::seqSaveScript()
{
    if (m_BaseSeqStep != 0)
        return;
    const SaveProgress progress = m_SaveRunner.step();
    m_SaveIndex = m_SaveRunner.getIndex();
    if (progress == SaveProgress::Done)
        finishSave();
    else if (progress == SaveProgress::Failed)
        failBaseSequence();
}

void SceneBase::finishSave()
{
    m_IsPossibleSceneNext = true;
    m_SaveKind = SaveKindFinished;
    m_BaseSeqStep = 0;
}

void SceneBase::failBaseSequence()
{
    errorConnecting();
    m_BaseSeqStep = -1;
}

void SceneBase::seqEnterForeground()
{
    if (m_BaseSeqStep != 0)
        return;
    if (isSaveScriptKind(m_ResumeSaveKind)) {
        // The interrupted save's own request is answered before the time check sends.
        const SaveProgress progress = m_SaveRunner.settle();
        if (progress == SaveProgress::Running)
            return;
        if (progress == SaveProgress::Failed) {
            m_SaveKind = m_ResumeSaveKind;
            m_ResumeSaveKind = SaveKindNone;
            failBaseSequence();
            return;
        }
    }
    if (m_ForegroundSent == 0)
        startConnecting(kSaveConnectingDelay);
    NetCom* net = NetCom::getInstance();
    const NetOutcome outcome = m_ForegroundStep.step([net] { return net->getCmDateTime(); });
    if (outcome == NetOutcome::Waiting) {
        if (m_ForegroundStep.isSent())
            m_ForegroundSent = 1;
        return;
    }
    if (outcome == NetOutcome::Failed) {
        failBaseSequence();
        return;
    }
    const std::string date = net->getServerDate();
    const time_t seconds = Util::getInstance()->getLocalTimeSec(date);
    if (seconds <= 0 || seconds > std::numeric_limits<int32_t>::max()) {
        KPLOG("the server date \"%s\" is no time", date.c_str());
        failBaseSequence();
        return;
    }
    finishConnecting();
    if (Playdata::getInstance()->getTimerVisible())
        NetTime::getInstance()->startTime(static_cast<int32_t>(seconds));
    m_ForegroundSent = 0;
    m_BaseSeqStep = 0;
    m_SaveKind = m_ResumeSaveKind;
    m_ResumeSaveKind = SaveKindNone;
    if (isSaveScriptKind(m_SaveKind))
        startConnecting(kSaveConnectingDelay);
}

} // namespace velorin
