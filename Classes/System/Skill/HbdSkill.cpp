/*
 * Runs a skill from its master record: checks the use condition, waits for the start aura and, for
 * an attack skill, for the figures to touch, then plays the script of parts. runSkill starts it
 * and update moves m_Seq on; scripts nest through shared SSkillScriptRun states that carry on when
 * their entries end. runPart applies the effect to the targets and places SkillPart nodes, whose
 * callbacks end instances and so drive the script. Ended parts are flagged in those callbacks and
 * removed in update. updateData must have supplied a user before runSkill can start.
 */
#include "System/Skill/HbdSkill.h"

#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/HbdCharacter.h"
#include "System/Skill/HbdSkillPart.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleEnums.h"
#include "engine/Actions.h"

#include <algorithm>

using namespace velorinengine;

namespace {

// The character's collision rectangle from its own rate and offsets, used to tell when an attacker
// has reached its target.
engine::Rect figureRect(Character* c)
{
    const SCharInfo& info = c->getCharInfo();
    return Math::getInstance()->makeRect(c, info.collisionRate, info.collisionOffsetX, info.collisionOffsetY);
}

} // namespace

Skill::~Skill()
{
    // Parts call back into their skill: none may outlive it.
    for (SkillPart* part : m_SkillParts) {
        part->removeFromParent();
        // Gives back the reference runPart took when it put the part in the list.
        part->release();
    }
}

bool Skill::initWithRecord(const SSkillInfo* info)
{
    if (info == nullptr || info->no <= 0 || !engine::Node::init())
        return false;
    // The record is pointed to and not copied, as is its script, so it has to outlive the skill.
    m_SkillInfo = info;
    m_Script = &info->script;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void Skill::onEnter()
{
    engine::Node::onEnter();
    scheduleUpdate();
}

void Skill::onExit()
{
    unscheduleUpdate();
    engine::Node::onExit();
}

// A null argument keeps what an earlier call set, so a caller can change the target alone. The
// lists are copied, but the characters in them are not retained here.
void Skill::updateData(const std::vector<Character*>* friends, Character* user, const std::vector<Character*>* rivals,
                       Character* target, engine::Node* layer, engine::Node* window)
{
    if (friends != nullptr)
        m_Friends = *friends;
    if (user != nullptr)
        m_User = user;
    if (rivals != nullptr)
        m_Rivals = *rivals;
    if (target != nullptr)
        m_Target = target;
    if (layer != nullptr)
        m_LayerNode = layer;
    if (window != nullptr)
        m_WindowNode = window;
}

// Three conditions pass without looking at anyone. The four hit point conditions compare the
// user's points with a threshold and also ask whether the coming damage would kill; a condition or
// unit not listed refuses the skill.
bool Skill::checkCondition(const SSkillInfo& info, Character* user, Character* target)
{
    switch (info.condition) {
    case ConditionNone:
    case ConditionDamage:
    case ConditionAuto: return true;
    case ConditionHpLessDie:
    case ConditionHpGreaterDie:
    case ConditionHpLess:
    case ConditionHpGreater: break;
    default: return false;
    }
    if (user == nullptr)
        return false;
    float threshold = 0.0f;
    switch (info.unit) {
    case SkillUnitInt: threshold = static_cast<float>(info.valueInt); break;
    case SkillUnitFloat: threshold = info.valueFloat; break;
    case SkillUnitPercent:
        // The percentage is cut to whole points: 33 percent of 250 is 82.5 and counts as 82.
        threshold = static_cast<float>(static_cast<int>(user->getMaxHitPoint() * info.valuePercent / 100.0f));
        break;
    default: return false;
    }
    const float hp = static_cast<float>(user->getNowHitPoint());
    // The damage value is added, so harm is a negative number: 30 points and a value of -40 give
    // -10, and the user would die.
    const bool dies = user->getNowHitPoint() + QuestUtility::getDamageVal(target, user, 1.0f) <= 0;
    switch (info.condition) {
    // Both directions include the threshold itself: at 50 points and a threshold of 50, less and
    // greater both hold, and the dying test decides the rest.
    case ConditionHpLessDie: return hp <= threshold && dies;
    case ConditionHpGreaterDie: return hp >= threshold && dies;
    case ConditionHpLess: return hp <= threshold && !dies;
    default: return hp >= threshold && !dies;
    }
}

// Refuses while turns or time of an earlier run are left. When the condition fails, a cycle skill
// keeps the callback and is marked as waiting, but the result is still false.
bool Skill::runSkill(const UserCallback& callback)
{
    if (m_TurnsLeft > 0 || m_TimeLeft > 0.0f || m_SkillInfo == nullptr || m_User == nullptr)
        return false;
    const bool use = checkCondition(*m_SkillInfo, m_User, m_Target);
    KPLOG("skillUse=%d", use ? 1 : 0);
    if (!use) {
        if (m_SkillInfo->trigger == SkillTriggerCycle) {
            m_Seq = SkillSeqCycleWait;
            m_Callback = callback;
        }
        return false;
    }
    // These fields are set before the aura is shown because its end may be reported inside that
    // very call. finishSkillAuraCb reads m_Stopped and may move m_Seq to the approach; setting
    // them afterwards would overwrite that and leave m_AuraDone false, and the script would not
    // start.
    m_AuraDone = false;
    m_Stopped = false;
    m_Seq = SkillSeqRun;
    m_TurnsLeft = m_SkillInfo->turn;
    m_TimeLeft = m_SkillInfo->time;
    m_Callback = callback;
    if (m_SkillInfo->startEffect.no < 1)
        finishSkillAuraCb();
    else
        showSkillAura(
            m_User, [this] { finishSkillAuraCb(); });
    // The caller's callback is timed by startTime alone and does not wait for the aura or the
    // script.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(m_SkillInfo->startTime), engine::CallFunc::create([this] {
                                     if (m_Callback)
                                         m_Callback(m_User);
                                 })));
    return true;
}

// A skill stopped during its aura is done without playing its script. An attack skill goes to the
// approach, where update holds it until the two figures touch; other triggers stay at the run
// step.
void Skill::finishSkillAuraCb()
{
    if (m_Stopped) {
        m_Seq = SkillSeqDone;
        return;
    }
    if (m_SkillInfo->trigger == SkillTriggerAttack)
        m_Seq = SkillSeqApproach;
    m_AuraDone = true;
}

// The approach is tested before the run step, so a touch starts the script in the same frame.
// Dropping parts comes last and picks up those flagged during this call.
void Skill::update(float)
{
    if (m_Seq == SkillSeqApproach && m_User != nullptr && m_Target != nullptr &&
        figureRect(m_User).intersectsRect(figureRect(m_Target)))
        m_Seq = SkillSeqRun;
    if (m_Seq == SkillSeqRun && m_AuraDone) {
        // The step moves on first: a script that ends at once leaves the skill done.
        m_Seq = SkillSeqRunning;
        runScript(std::make_shared<SSkillScriptRun>(SSkillScriptRun{m_Script, 0, 0, nullptr}));
        if (m_SkillInfo->trigger == SkillTriggerCycle && m_SkillInfo->cycleTime > 0.0f)
            startCycle();
    }
    dropDeletedParts();
}

void Skill::startCycle()
{
    // The run already started by update counts towards the limit. With a limit of 3 the counter
    // goes to 2 and 1, with a run each time, then to 0, which stops the cycle: three runs in all.
    // A limit of 0 repeats without end.
    m_CyclesLeft = m_SkillInfo->cycleLimit;
    // Cut to a whole number, so 2.5 is stored as 2. It is not counted down; a separate action sets
    // it to 0 after the first cycle time.
    m_CycleCounter = static_cast<int>(m_SkillInfo->cycleTime);
    auto* cycle = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(m_SkillInfo->cycleTime), engine::CallFunc::create([this] {
            if (m_SkillInfo->cycleLimit != 0 && --m_CyclesLeft <= 0) {
                stopSkill(false, false);
                return;
            }
            m_StartCycSkill = true;
            // The previous run may have left the skill done, and the part callbacks return early
            // in that state, so the step is set back before the script starts again.
            m_Seq = SkillSeqRunning;
            runScript(std::make_shared<SSkillScriptRun>(SSkillScriptRun{m_Script, 0, 0, nullptr}));
        })));
    cycle->setTag(kCycleActionTag);
    runAction(cycle);
    runAction(engine::Sequence::create(engine::DelayTime::create(m_SkillInfo->cycleTime),
                                       engine::CallFunc::create([this] { m_CycleCounter = 0; })));
}

// Callbacks only flag a part, since they may be running from that part; taking it off its parent
// and releasing it is left to this pass, called from update. Erasing yields the next position, so
// the loop steps on only past parts it keeps.
void Skill::dropDeletedParts()
{
    for (auto it = m_SkillParts.begin(); it != m_SkillParts.end();) {
        SkillPart* part = *it;
        if (!part->getDeleteSkillPart()) {
            ++it;
            continue;
        }
        part->pause();
        part->removeFromParent();
        part->release();
        it = m_SkillParts.erase(it);
    }
}

// Flagged parts still waiting in the list for removal do not count.
bool Skill::isExistSkillPart() const
{
    return std::any_of(
        m_SkillParts.begin(), m_SkillParts.end(), [](const SkillPart* part) { return !part->getDeleteSkillPart(); });
}

// Plays a script at one nesting level. A spawn script starts all its entries together and ends
// when the last one has; any other mode plays them one after another.
void Skill::runScript(const std::shared_ptr<SSkillScriptRun>& run)
{
    if (run->script == nullptr || run->script->parts.empty()) {
        // An empty script has nothing to wait for.
        endScript(run);
        return;
    }
    if (run->script->mode == ScriptSpawn) {
        // The full number is set before the first entry starts, because an entry may end inside
        // runEntry. With three entries the count is 3 from the outset, so one that ends at once
        // leaves 2 and cannot end the script early.
        run->pending = static_cast<int>(run->script->parts.size());
        for (const SSkillPartInfo& entry : run->script->parts)
            runEntry(entry, run);
        return;
    }
    runSequenceEntry(run);
}

void Skill::runSequenceEntry(const std::shared_ptr<SSkillScriptRun>& run)
{
    if (run->position >= run->script->parts.size()) {
        endScript(run);
        return;
    }
    // The position moves on before the entry runs: an entry that ends at once comes back here
    // through continueScript and must find the next one, not itself.
    const SSkillPartInfo& entry = run->script->parts[run->position++];
    runEntry(entry, run);
}

// A nested script gets a state of its own with this run as parent, so its end counts as the end of
// one entry in the parent.
void Skill::runEntry(const SSkillPartInfo& entry, const std::shared_ptr<SSkillScriptRun>& run)
{
    if (entry.script)
        runScript(std::make_shared<SSkillScriptRun>(SSkillScriptRun{entry.script.get(), 0, 0, run}));
    else
        runPart(entry.part, run);
}

// Called once for each entry that has ended. A spawn script counts it off; a sequence starts the
// next entry.
void Skill::continueScript(const std::shared_ptr<SSkillScriptRun>& run)
{
    if (run->script != nullptr && run->script->mode == ScriptSpawn) {
        if (--run->pending <= 0)
            endScript(run);
        return;
    }
    runSequenceEntry(run);
}

// The end climbs through the parents, and the skill is done once the outermost script ends.
void Skill::endScript(const std::shared_ptr<SSkillScriptRun>& run)
{
    if (run->parent)
        continueScript(run->parent);
    else
        m_Seq = SkillSeqDone;
}

// Finds who or what the part plays on, applies its effect, places a node for each and starts them.
// The instances share one live count, and the script goes on when it reaches 0.
void Skill::runPart(const SSkillPartParameter& part, const std::shared_ptr<SSkillScriptRun>& run)
{
    std::vector<Character*> targets;
    Character* source = m_User;
    engine::Node* host = nullptr;
    switch (part.target) {
    case TargetSelf:
        targets = {m_User};
        // For a part aimed at the user, the opponent is the source of difference damage and
        // counter attacks; without an opponent the user stands for both.
        source = m_Target != nullptr ? m_Target : m_User;
        break;
    case TargetParty: targets = m_Friends; break;
    case TargetEnemy: targets = {m_Target}; break;
    case TargetEnemies: targets = m_Rivals; break;
    case TargetAll:
        // targets is a copy, so adding the rivals leaves the friends list as it was.
        targets = m_Friends;
        targets.insert(targets.end(), m_Rivals.begin(), m_Rivals.end());
        break;
    case TargetArea:
        // An area part hangs on a fresh node at the user's position, so it stays where the user
        // stood. Without a layer there is no host and no target, and the script goes on below.
        if (m_LayerNode != nullptr && m_User != nullptr) {
            host = engine::Node::create();
            host->setPosition(m_User->getPosition());
            m_LayerNode->addChild(host);
        }
        break;
    case TargetScreen: host = m_WindowNode; break;
    default: break;
    }
    auto live = std::make_shared<int>(0);
    std::vector<SSkillPartControl> controls;
    Util* util = Util::getInstance();
    auto place = [&](engine::Node* on, Character* target, int effectId) {
        SkillPart* skillPart = SkillPart::create(part, on->getContentSize(), m_Friends, m_Rivals, this);
        if (skillPart == nullptr)
            return;
        on->addChild(skillPart);
        skillPart->setGlobalZOrder(on->getGlobalZOrder() + static_cast<float>(part.effect.front
                                                                                  ? util->getUniqueNumToPlus()
                                                                                  : util->getUniqueNumToMinus()));
        // The list holds a reference of its own, so a part taken off its parent from elsewhere
        // stays valid until it is dropped.
        skillPart->retain();
        m_SkillParts.push_back(skillPart);
        // The effect setting is copied because finishCb counts its repeats down, which must not
        // change the master record. The parameter is kept as a pointer into the record.
        controls.push_back(SSkillPartControl{target, skillPart, &part, std::make_shared<SEffectSetting>(part.effect),
                                             run, live, std::make_shared<int>(effectId)});
    };
    if (host != nullptr) {
        // A host has no character to affect, so -1 stands for no status effect.
        place(host, nullptr, -1);
    } else {
        for (Character* target : targets) {
            if (target == nullptr)
                continue;
            // The effect comes before the test for death, so a target it kills still takes the
            // effect but gets no part to play.
            const int id = applyPartEffect(part, m_SkillInfo->time, source, target);
            if (!target->isDead())
                place(target, target, id);
        }
    }
    *live = static_cast<int>(controls.size());
    if (controls.empty()) {
        // Nobody to play on: the script goes on rather than waiting for ever.
        continueScript(run);
        return;
    }
    // Starting waits until all instances are placed and counted, since one that fails to start
    // ends at once. Of two, a failed first leaves 1 and the script waits for the second; counting
    // while starting would let it go on too soon.
    for (const SSkillPartControl& control : controls)
        startInstance(control);
    if (m_SkillInfo->time > 0.0f) {
        // The callback holds its own copy of the controls, which keeps the status effect ids until
        // the skill's time is over.
        runAction(engine::Sequence::create(engine::DelayTime::create(m_SkillInfo->time),
                                           engine::CallFunc::create([this, controls] { timeoutSkillCb(controls); })));
    }
}

void Skill::startInstance(const SSkillPartControl& control)
{
    // A part that does not start is passed to durationCb as though its duration had run out,
    // because no callback can be expected from it.
    const bool started =
        control.part->start([this, control] { durationCb(control); }, [this, control] { finishCb(control); });
    if (!started)
        durationCb(control);
}

// Handles the end of one play of a part's effect: it plays again, ends normally or, once stopped,
// is cleared away. Instances already ended are ignored, so a late callback cannot count one twice.
void Skill::finishCb(const SSkillPartControl& control)
{
    if (m_Seq == SkillSeqDone || control.part->getUpdateFinish())
        return;
    Character* target = control.target;
    // isDead is asked only of a character still in the skill's lists; a pointer no longer there
    // may be stale and counts as standing, as does a part without a target.
    const bool targetStands = target == nullptr || !isKnown(target) || !target->isDead();
    // A stopped part plays on while the skill has turns or time left.
    if (targetStands && (!control.part->isStopped() || m_TurnsLeft > 0 || m_TimeLeft > 0.0f)) {
        int32_t& repeat = control.setting->repeat;
        // A repeat of 3 goes to 2 and then 1 with a new play each time, and the third end finishes
        // the instance: three plays. 0 or less is not counted down and repeats until the part is
        // stopped or its target dies.
        if (repeat != 1) {
            if (repeat > 1)
                --repeat;
            control.part->runAction(engine::Sequence::create(
                engine::DelayTime::create(control.setting->interval), engine::CallFunc::create([this, control] {
                    control.part->restart([this, control] { finishCb(control); });
                })));
            return;
        }
        instanceEnded(control);
        return;
    }
    // A part that was stopped or whose target died ends here without its chain or the rest of the
    // script; when it is the last instance, the whole skill is done.
    control.part->setVisible(false);
    control.part->pause();
    if (target != nullptr && isKnown(target))
        target->delStatusEffect(*control.statusEffectId);
    control.part->setUpdateFinish(true);
    control.part->setDeleteSkillPart(true);
    if (--*control.liveInstances <= 0)
        m_Seq = SkillSeqDone;
}

void Skill::durationCb(const SSkillPartControl& control)
{
    if (m_Seq == SkillSeqDone || control.part->getUpdateFinish())
        return;
    // A part with a chain ignores its duration and hands over when its effect finishes, through
    // finishCb.
    if (control.param->chain)
        return;
    instanceEnded(control);
}

// The last instance to end moves things on: with three targets the count goes 3, 2, 1, 0. A
// chained part takes this one's place in the same script run, so the script continues only after
// the chain.
void Skill::instanceEnded(const SSkillPartControl& control)
{
    control.part->setUpdateFinish(true);
    control.part->setDeleteSkillPart(true);
    if (--*control.liveInstances > 0)
        return;
    if (control.param->chain)
        runPart(*control.param->chain, control.owner);
    else
        continueScript(control.owner);
}

void Skill::timeoutSkillCb(const std::vector<SSkillPartControl>& controls)
{
    // Cleared first, so that the stopped parts do not play on when finishCb next looks at them.
    m_TimeLeft = 0.0f;
    m_TurnsLeft = 0;
    if (isExistSkillPart())
        stopParts(false);
    else if (m_Seq != SkillSeqRun)
        m_Seq = SkillSeqDone;
    // The status effects go with the skill's time, but only from characters still in its lists, as
    // the others may be gone.
    for (const SSkillPartControl& control : controls)
        if (control.target != nullptr && isKnown(control.target))
            control.target->delStatusEffect(*control.statusEffectId);
}

// Without force, area parts get a stop of their own kind; with force all parts are stopped alike.
void Skill::stopParts(bool force)
{
    for (SkillPart* part : m_SkillParts)
        if (!force && part->getSkillPartInfo().target == TargetArea)
            part->setStopAreaSkillPart(true);
        else
            part->setStopSkillPart(true);
}

// Ends the skill from outside or at the cycle limit. Parts of a skill that lasts for turns are
// left alone unless forced, and reset returns only a cycle skill to idle.
void Skill::stopSkill(bool force, bool reset)
{
    // Read by finishSkillAuraCb, so a stop during the aura keeps the script from starting.
    m_Stopped = true;
    if (m_SkillInfo->turn < 1 || force)
        stopParts(force);
    if (m_SkillInfo->trigger == SkillTriggerCycle) {
        stopActionByTag(kCycleActionTag);
        if (reset)
            m_Seq = SkillSeqIdle;
    }
    m_TurnsLeft = 0;
    m_TimeLeft = 0.0f;
}

// One turn has passed. A skill with 3 turns goes to 2 and 1, and the third notice stops its parts;
// at 0 nothing happens, so skills without turns are not touched.
void Skill::noticeTurn()
{
    if (m_TurnsLeft == 1) {
        m_TurnsLeft = 0;
        stopParts(false);
    } else if (m_TurnsLeft > 1) {
        --m_TurnsLeft;
    }
}

// Applies a part's effect to a character it ran into, with the user as source. Other nodes and
// dead characters are ignored.
void Skill::onCollision(engine::Node* node, Character* character)
{
    auto* part = dynamic_cast<SkillPart*>(node);
    if (part == nullptr || character == nullptr || character->isDead())
        return;
    const int id = applyPartEffect(part->getSkillPartInfo(), m_SkillInfo->time, m_User, character);
    if (m_SkillInfo->time > 0.0f) {
        // Made for the timeout alone, which reads only the target and the status effect id; the
        // effect setting, script run and live count are null, so these controls must not reach
        // finishCb or instanceEnded.
        const std::vector<SSkillPartControl> controls{SSkillPartControl{
            character, part, &part->getSkillPartInfo(), nullptr, nullptr, nullptr, std::make_shared<int>(id)}};
        runAction(engine::Sequence::create(engine::DelayTime::create(m_SkillInfo->time),
                                           engine::CallFunc::create([this, controls] { timeoutSkillCb(controls); })));
    }
}

// True while the repeating action exists, which stopSkill removes by its tag.
bool Skill::hasCycleAhead() const
{
    return m_SkillInfo != nullptr && m_SkillInfo->trigger == SkillTriggerCycle &&
           getActionByTag(kCycleActionTag) != nullptr;
}

// Hands over each node and character pointer the skill and its parts hold. Members are passed as
// they are, so the visitor has to accept null.
void Skill::visitReferences(ReferenceVisit visit, void* context) const
{
    visit(m_User, context);
    visit(m_Target, context);
    visit(m_LayerNode, context);
    visit(m_WindowNode, context);
    for (const auto* list : {&m_Friends, &m_Rivals})
        for (const Character* figure : *list)
            visit(figure, context);
    for (const SkillPart* part : m_SkillParts)
        part->visitReferences(visit, context);
}

// Compares pointers without following them, so it can be asked about a character that may no
// longer exist.
bool Skill::isKnown(const Character* c) const
{
    if (c == nullptr)
        return false;
    return c == m_User || c == m_Target || std::find(m_Friends.begin(), m_Friends.end(), c) != m_Friends.end() ||
           std::find(m_Rivals.begin(), m_Rivals.end(), c) != m_Rivals.end();
}

// Picks the QuestUtility call by the part's kind, then its unit. The result is kept by the callers
// as the id for delStatusEffect; -1 comes back for no target or a pairing of kind and unit that is
// not handled.
int Skill::applyPartEffect(const SSkillPartParameter& p, float skillTime, Character* source, Character* target)
{
    if (target == nullptr)
        return -1;
    using Q = QuestUtility;
    // Per stat kind: the int, float, percent, int random and float random forms.
    struct Forms {
        // The field type selects the overload: the same function name given for whole and real
        // resolves to its int and its float version. The tables below fill the fields by position,
        // so their order must match.
        int (*whole)(Character*, int);
        int (*real)(Character*, float);
        int (*percent)(Character*, float);
        int (*wholeRandom)(Character*, int, int);
        int (*realRandom)(Character*, float, float);
    };
    auto statForms = [](int kind) -> const Forms* {
        static const Forms atk{Q::attackDamage, Q::attackDamage, Q::attackDamagePercent, Q::attackDamageRandom,
                               Q::attackDamageRandom};
        static const Forms def{Q::defenceDamage, Q::defenceDamage, Q::defenceDamagePercent, Q::defenceDamageRandom,
                               Q::defenceDamageRandom};
        static const Forms crit{Q::setStatusEffectCritical, Q::setStatusEffectCritical,
                                Q::setStatusEffectCriticalPercent, Q::setStatusEffectCriticalRandom,
                                Q::setStatusEffectCriticalRandom};
        static const Forms speed{Q::speedDamage, Q::speedDamage, Q::speedDamagePercent, Q::speedDamageRandom,
                                 Q::speedDamageRandom};
        switch (kind) {
        case SkillKindAtk: return &atk;
        case SkillKindDef: return &def;
        case SkillKindCritical: return &crit;
        case SkillKindSpeed: return &speed;
        default: return nullptr;
        }
    };
    switch (p.kind) {
    case SkillKindHp:
        switch (p.unit) {
        // Direct damage takes a float, so the whole value is converted; the difference damage
        // below has an int form of its own.
        case PartUnitInt: return Q::directDamage(target, static_cast<float>(p.valueInt));
        case PartUnitFloat: return Q::directDamage(target, p.valueFloat);
        case PartUnitPercent: return Q::directDamagePercent(target, p.valuePercent);
        case PartUnitIntRandom: return Q::directDamageRandom(target, p.minInt, p.maxInt);
        case PartUnitFloatRandom: return Q::directDamageRandom(target, p.minFloat, p.maxFloat);
        default: return -1;
        }
    case SkillKindDamage:
        switch (p.unit) {
        case PartUnitInt: return Q::diffDamage(source, target, p.valueInt);
        case PartUnitFloat: return Q::diffDamage(source, target, p.valueFloat);
        case PartUnitPercent: return Q::diffDamagePercent(source, target, p.valuePercent);
        case PartUnitIntRandom: return Q::diffDamageRandom(source, target, p.minInt, p.maxInt);
        case PartUnitFloatRandom: return Q::diffDamageRandom(source, target, p.minFloat, p.maxFloat);
        default: return -1;
        }
    // The skill's time is cut to a whole number: 2.5 becomes 2. The part's unit and values play no
    // role.
    case SkillKindInvincibles: return Q::setStatusEffectInvincible(target, static_cast<int>(skillTime));
    case SkillKindCounterAttack:
        return p.unit == PartUnitPercent ? Q::counterAttackPercent(source, target, p.valuePercent) : -1;
    default: break;
    }
    // The kinds left share one set of five forms, so a further stat needs only a table and a case
    // in statForms.
    const Forms* forms = statForms(p.kind);
    if (forms == nullptr)
        return -1;
    switch (p.unit) {
    case PartUnitInt: return forms->whole(target, p.valueInt);
    case PartUnitFloat: return forms->real(target, p.valueFloat);
    case PartUnitPercent: return forms->percent(target, p.valuePercent);
    case PartUnitIntRandom: return forms->wholeRandom(target, p.minInt, p.maxInt);
    case PartUnitFloatRandom: return forms->realRandom(target, p.minFloat, p.maxFloat);
    default: return -1;
    }
}
