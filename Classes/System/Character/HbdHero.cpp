/*
 * Builds a hero as a portrait or as a squad member and moves it through its battle statuses. Calls
 * such as attack, touch or readySpAtk set a status or a target point; heroFrame then works in a
 * fixed order, with rowUpdate placing the figure, actionUpdate preparing the next step and
 * damageUpdate taking queued hits. Followers read their x from a ring of past points that
 * setHeadPos fills. Death is a chain over several frames: damageUpdate sets Dead, actionUpdate
 * starts the animation, and its last callback sets DeadEnd.
 */
#include "System/Character/HbdHero.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/HbdEffect.h"
#include "System/HbdParticleSystemFix.h"
#include "System/HbdPlaydataRecords.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

using namespace velorinengine;

namespace {

// The particle leaves its parent by itself when it has played out, so callers need not keep a
// pointer to it. Null when it cannot be created.
engine::ParticleSystem* selfRemovingParticle(const std::string& file)
{
    engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
    if (particle != nullptr)
        particle->setAutoRemoveOnFinish(true);
    return particle;
}

float lineY(int line)
{
    return 436.0f - 64.0f * static_cast<float>(line);
}

} // namespace

// Uses the short init, so the result is a portrait without quest stats or skill. It comes back
// autoreleased: the caller has to add it to a parent or retain it. Null means that init failed.
Hero* Hero::create(const SHeroInfo& info, ECharDirection direction, bool)
{
    auto* hero = new Hero();
    if (!hero->init(info, direction)) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

Hero::~Hero() = default;

bool Hero::init(const SHeroInfo& info, ECharDirection direction)
{
    if (!Character::init(info, "hero_no" + std::to_string(info.no), direction))
        return false;
    m_HeroInfo = &info;
    // A portrait stands where its screen puts it: it never follows a squad.
    m_IsSquad = false;
    return true;
}

// Sets up a squad member. Lines count from 1, and a line of 0 or less fails before anything is
// changed. The line also becomes heroNo, which goes on naming the same quest record when setLine
// later moves the hero.
bool Hero::init(const SHeroInfo& info, int line, const engine::Vec2& point, bool startBelow)
{
    if (line <= 0 || !Character::init(info, "hero_no" + std::to_string(info.no), CharDirUp))
        return false;
    m_HeroInfo = &info;
    m_Line = line;
    m_HeroData = SHeroData();
    m_HeroData.heroNo = line;
    m_HeroData.status = HeroStatusNormal;
    m_HeadPoint = point;
    // Needs heroNo and m_HeroInfo, both set above. The critical rate is not part of it and is
    // therefore taken from the master data on its own.
    applyQuestStats(true);
    m_CriticalRate = info.criticalRate;
    // Comes after the base init because it takes the figure's content size. The result may be
    // null, hence the checks on m_Skill in the other methods.
    m_Skill = HeroSkill::create(info.skillNo, getContentSize());
    if (m_Skill != nullptr)
        addChild(m_Skill);
    engine::Vec2 position(point.x, point.y - static_cast<float>(line - 1) * 64.0f);
    if (startBelow)
        position.y -= 568.0f;
    setPosition(position);
    m_SpawnPoint = position;
    m_MovePoint = position;
    m_HeroData.row = line == 1 ? 1 : 2;
    // Followers read slots up to 15 writes old, so each slot needs a usable point before
    // setHeadPos has been called that often.
    m_Ring.fill(point);
    m_HpBarControl = 0.9f;
    return true;
}

// Works out the three stats for the level, weapon and armour in the quest record and caps each
// one: a computed 1200 with a limit of 999 gives 999. Without a record or hero info the old values
// stay. With resetHitPoints false, the current hit points are left alone.
void Hero::applyQuestStats(bool resetHitPoints)
{
    const SPlaydataHero* quest = BattleServices::current().questHero(m_HeroData.heroNo - 1);
    if (quest == nullptr || m_HeroInfo == nullptr)
        return;
    VleManager* vle = VleManager::getInstance();
    m_MaxHitPoint =
        std::min(vle->getMax(StatusHp, m_HeroInfo, quest->lv, quest->weaponId, quest->armorId), m_HeroInfo->limitHp);
    m_AttackPoint =
        std::min(vle->getMax(StatusAtk, m_HeroInfo, quest->lv, quest->weaponId, quest->armorId), m_HeroInfo->limitAtk);
    m_DeffencePoint =
        std::min(vle->getMax(StatusDef, m_HeroInfo, quest->lv, quest->weaponId, quest->armorId), m_HeroInfo->limitDef);
    if (resetHitPoints)
        m_ShownHitPoint = m_NowHitPoint = m_MaxHitPoint;
}

// --- status operations ---

void Hero::normal()
{
    // A fallen hero keeps its status, or the death sequence would be cut off.
    if (!isDead())
        m_HeroData.status = HeroStatusNormal;
}

void Hero::skillToAttackReady()
{
    if (!isDead() && m_Line == 1)
        m_HeroData.status = HeroStatusSkillReady;
}

// Starts the run at once, without the Attack step in between. The start point, made of the head's
// x and the present height, is where returnToStart later ends the way back.
void Hero::skillToAttack()
{
    m_HeroData.attackState = 1;
    m_HeroData.status = HeroStatusSkillAttack;
    m_AttackStartPos = engine::Vec2(m_HeadPoint.x, getPositionY());
}

void Hero::attack()
{
    if (!isDead()) {
        m_HeroData.attackState = 1;
        m_HeroData.status = HeroStatusAttack;
    }
}

// The status is left as it is, so rowUpdate stays in its run branch and now takes the way down.
void Hero::attackBack()
{
    if (!isDead())
        m_HeroData.attackState = 3;
}

void Hero::attackFinish()
{
    KPLOG("attackFinish");
    if (isDead())
        return;
    m_HeroData.attackState = 4;
    if (isDead()) {
        m_HeroData.status = HeroStatusDeadEnd;
        KPLOG("%d Hero is Dead   Set HERO_STATUS_DEAD_END_E", m_Line);
    } else {
        // This status lies outside the run branch of rowUpdate, so the hero moves with its line
        // again.
        m_HeroData.status = HeroStatusAttackFinish;
        KPLOG("%d Hero is not Dead   Set HERO_STATUS_ATTACK_FINISH_E", m_Line);
    }
}

// Has an effect only between readySpAtk, which sets SpAtkMove, and the end of that status.
void Hero::runSpAtk()
{
    if (m_HeroData.status == HeroStatusSpAtkMove)
        m_HeroData.status = HeroStatusSpAtkRun;
}

// Touches are ignored in this status, so neither touch nor move can replace the target set here.
void Hero::gameClear()
{
    m_MovePoint = engine::Vec2(336.0f, 0.0f);
    m_HeroData.status = HeroStatusGameClear;
}

bool Hero::isSpAttack() const
{
    return m_HeroData.status >= HeroStatusSpAtkMove && m_HeroData.status <= HeroStatusSpAtkReturn;
}

// Reports the end of the death sequence once: the first call in DeadEnd returns true and remembers
// it, and later calls return false until setLastStatus stores another status.
bool Hero::checkChangeStatusDead()
{
    if (m_HeroData.status == HeroStatusDeadEnd && m_LastStatus != HeroStatusDeadEnd) {
        m_LastStatus = HeroStatusDeadEnd;
        return true;
    }
    return false;
}

engine::Color3B Hero::getHpColor() const
{
    // A maximum of 0 counts as empty, which avoids a division by zero. With a maximum of 100, 25
    // points give white, 24 give amber and 0 gives red.
    const float ratio =
        m_MaxHitPoint > 0 ? static_cast<float>(m_NowHitPoint) / static_cast<float>(m_MaxHitPoint) : 0.0f;
    if (ratio <= 0.0f)
        return engine::Color3B(255, 0, 0);
    return ratio < 0.25f ? engine::Color3B(255, 177, 0) : engine::Color3B(255, 255, 255);
}

int Hero::getWeaponNumber() const
{
    const SPlaydataHero* quest = BattleServices::current().questHero(m_HeroData.heroNo - 1);
    return quest != nullptr ? quest->weaponId : 0;
}

std::string Hero::getBodyFileName() const
{
    return m_Name + "_d_seq1.png";
}

std::string Hero::getFaceFileName(EFaceType type) const
{
    return type == FaceNormal ? m_Name + "_face_normal.png" : "";
}

// The skill count starts again at 0 in the new line. Values below 1 are ignored.
void Hero::setLine(int line)
{
    if (line <= 0)
        return;
    m_Line = line;
    m_HeroData.row = line == 1 ? 1 : 2;
    m_SkillCount = 0;
}

void Hero::setHeadPos(const engine::Vec2& head, const engine::Vec2& point)
{
    // The ring stands still during a skill attack, so this hero's follow point does not move on
    // meanwhile.
    if (m_HeroData.status == HeroStatusSkillAttack)
        return;
    m_HeadPoint = head;
    // The index moves before the write, so m_RingIndex names the newest point.
    m_RingIndex = (m_RingIndex + 1) % kRingSize;
    m_Ring[static_cast<size_t>(m_RingIndex)] = point;
}

int Hero::ringSlot(int line) const
{
    return ((m_RingIndex - 5 * (line - 1)) % kRingSize + kRingSize) % kRingSize;
}

const engine::Vec2& Hero::getFollowPoint() const
{
    return m_Ring[static_cast<size_t>(ringSlot(m_Line))];
}

// Holds a target inside the playfield: a touch at 700 steers to 624.
float Hero::screenSizeCheck(float x)
{
    return std::clamp(x, 32.0f, 624.0f);
}

// The special-attack statuses are not listed: a touch still stores its target then, but rowUpdate
// does not act on it.
bool Hero::ignoresTouch() const
{
    switch (m_HeroData.status) {
    case HeroStatusSkillAttack:
    case HeroStatusAttackFront:
    case HeroStatusAttackOther:
    case HeroStatusGameClear:
    case HeroStatusWarp:
    case HeroStatusWarpDead: return true;
    default: return false;
    }
}

void Hero::touch(const engine::Vec2& point)
{
    if (ignoresTouch())
        return;
    m_MovePoint = engine::Vec2(screenSizeCheck(point.x), point.y);
    // Unlike move, a touch also switches steering on: touchUpdate turns this flag into m_Moving in
    // the next frame, and both stay set until stop.
    m_TouchStarted = true;
}

void Hero::move(const engine::Vec2& point)
{
    if (!ignoresTouch())
        m_MovePoint = engine::Vec2(screenSizeCheck(point.x), point.y);
}

// --- per frame ---

void Hero::heroFrame(float)
{
    // The order matters. Banners take the position from before this frame's move. touchUpdate sets
    // m_Moving before rowUpdate reads it, and rowUpdate uses the step that actionUpdate worked out
    // a frame earlier. Damage comes last, so a death found there is acted on by actionUpdate in
    // the next frame.
    effectUpdate();
    touchUpdate();
    if (m_IsSquad)
        rowUpdate();
    actionUpdate();
    if (!isDead() && m_IsSkillFire)
        skillUpdate();
    damageUpdate();
}

void Hero::effectUpdate()
{
    if (m_TagIndex < 0)
        return;
    for (int base : {kCloudTagBase, kLevelUpTagBase, kCriticalTagBase})
        if (engine::Node* banner = parentChild(m_TagIndex + base))
            banner->setPositionX(getPositionX());
}

void Hero::touchUpdate()
{
    if (m_TouchStarted)
        m_Moving = true;
}

// Covers a twentieth of the gap per frame and cuts the result to a whole pixel: from 300 towards
// 400 it gives 305, and towards 310 it gives 300.5 and stays at 300. The head point gets the same
// x, so the pull towards it in rowUpdate does not work against the steering.
void Hero::moviingHeroXPos()
{
    const int x = static_cast<int>(0.95f * getPositionX() + 0.05f * m_MovePoint.x);
    if (x >= 0) {
        setPositionX(static_cast<float>(x));
        m_HeadPoint.x = static_cast<float>(x);
    }
}

// Comes down by 10 per frame and snaps back once it is below the start: with a start of 372, a
// height of 378 goes to 368 and then to 372.
void Hero::returnToStart()
{
    if (getPositionY() < m_AttackStartPos.y)
        setPositionY(m_AttackStartPos.y);
    else
        setPositionY(getPositionY() - 10.0f);
}

// Places the figure for one frame. An attack run or return is handled first, then the front row,
// then the followers; the first two end the method, so the follower rules never disturb them.
void Hero::rowUpdate()
{
    const EHeroStatus status = m_HeroData.status;
    // The actions started by readySpAtk and finishSpAtk move the figure in these statuses.
    if (isSpAttack())
        return;
    if (status == HeroStatusSkillAttack && m_Line != 1)
        return;
    const bool frontRun = status == HeroStatusAttackFront || status == HeroStatusSkillAttack;
    if (frontRun || status == HeroStatusAttackOther) {
        if (m_HeroData.attackState == 1) {
            // The run goes up to the enemy: the hero lands on the end point once it passes it.
            if (getPositionY() + m_HeroData.moveSpeed.y >= m_AttackEndPos.y)
                setPosition(m_AttackEndPos);
            else
                setPosition(getPosition() + m_HeroData.moveSpeed);
        } else if (m_HeroData.attackState == 3) {
            // The front hero can still be steered on its way back, while the others take the x of
            // their ring point.
            if (frontRun) {
                if (m_Moving)
                    moviingHeroXPos();
            } else {
                setPositionX(static_cast<float>(static_cast<int>(getFollowPoint().x)));
            }
            returnToStart();
        }
        return;
    }
    const float ownLineY = lineY(m_Line);
    if (m_HeroData.row == 1) {
        const float dx = m_HeadPoint.x - getPositionX();
        // Limits the step to 10 pixels: a still head 25 pixels away is reached in three frames.
        setPositionX(getPositionX() + std::clamp(dx, -10.0f, 10.0f));
        if (getPositionY() <= ownLineY) {
            m_RowChange = true;
            setPositionY(std::min(getPositionY() + 10.0f, 372.0f));
        } else {
            m_RowChange = false;
        }
        if (m_Moving)
            moviingHeroXPos();
        return;
    }
    // A hero above its line has to come down. A dead one gets the flag for a straight drop; a
    // living one gets the row-change flag, which leads it round the squad if its line is the last.
    if (getPositionY() > ownLineY)
        (isDead() ? m_LineChange : m_RowChange) = true;
    if (m_LineChange) {
        setPositionY(getPositionY() - 20.0f);
        if (getPositionY() < 372.0f - 64.0f * static_cast<float>(m_LastLine)) {
            setPositionY(ownLineY);
            if (isDead()) {
                m_LineChange = false;
                m_RowChange = false;
            }
        }
    } else if (getPositionY() < ownLineY) {
        setPositionY(std::min(getPositionY() + 10.0f, ownLineY));
    }
    const float followX = static_cast<float>(static_cast<int>(getFollowPoint().x));
    // The way round the squad, on its left side. Above its line the hero goes left by 10 per
    // frame, no further than 64 beside the head (236 for a head at 300), and m_LineChange makes it
    // fall from the next frame on. Once at or below its line it steps right towards the follow
    // point, and clearing both flags returns it to normal marching.
    if (m_RowChange && m_Line == m_LastLine) {
        float x = 0.0f;
        if (m_LineChange && getPositionY() <= ownLineY) {
            x = std::min(static_cast<float>(static_cast<int>(getPositionX() + 10.0f)), followX);
            m_LineChange = false;
            m_RowChange = false;
        } else {
            x = std::max(static_cast<float>(static_cast<int>(getPositionX() - 10.0f)),
                         static_cast<float>(static_cast<int>(m_HeadPoint.x - 64.0f)));
            m_LineChange = true;
        }
        setPositionX(x);
        return;
    }
    const float marchY = 372.0f - 64.0f * static_cast<float>(m_Line);
    if (getPositionY() + 2.0f > marchY)
        setPositionY(getPositionY() - 2.0f);
    else if (getPositionY() - 2.0f < marchY)
        setPositionY(getPositionY() + 2.0f);
    setPositionX(followX);
}

void Hero::actionUpdate()
{
    const EHeroStatus status = m_HeroData.status;
    // Relies on the numeric order of the statuses. From DeadEnd on, the count is left to grow.
    if (status >= HeroStatusNormal && status <= HeroStatusDeadAction)
        m_ActionCount = 0;
    switch (status) {
    case HeroStatusSkillAttack:
    case HeroStatusAttackFront:
    case HeroStatusAttackOther:
        if (!isDead() && (status != HeroStatusSkillAttack || m_Line == 1)) {
            // Aimed anew from the present position in each frame of the run, so a changed end
            // point bends the path.
            m_HeroData.moveSpeed = getAttackSpeed(getPosition(), m_AttackEndPos);
            m_HeroData.backSpeed = getAttackSpeed(getPosition(), m_AttackStartPos);
        }
        break;
    case HeroStatusAttack:
        if (!isDead()) {
            // The start has to be stored now, while the hero still stands in its line, because the
            // run changes the height from the next frame on.
            m_AttackStartPos = engine::Vec2(m_HeadPoint.x, getPositionY());
            m_HeroData.status = m_Line == 1 ? HeroStatusAttackFront : HeroStatusAttackOther;
        }
        break;
    // Lasts for one pass: the status moves on to DeadAction below, so the animation is not started
    // twice. White is set after the tint stops, since a stopped tint leaves the colour it had
    // reached.
    case HeroStatusDead:
        stopActionByTag(kDeathTintTag);
        setColor(engine::Color3B(255, 255, 255));
        if (m_Skill != nullptr)
            m_Skill->stopSkill(false, false);
        for (engine::Node* child : getChildren())
            child->setVisible(false);
        runDeathAction();
        m_HeroData.status = HeroStatusDeadAction;
        break;
    default: break;
    }
}

void Hero::runDeathAction()
{
    // The sequence below takes 1.8 seconds: 0.8 to shrink, 0.6 with the figure gone, and 0.4 with
    // the coffin before DeadEnd is set.
    stopAnime();
    engine::FiniteTimeAction* vanish = engine::CallFunc::create([this] {
        setOpacity(0);
        // Full size is restored while the figure is invisible, so the coffin does not appear
        // shrunk.
        setScale(1.0f);
        engine::Node* parent = getParent();
        engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("quest_cloud_seq1.png");
        if (parent == nullptr || cloud == nullptr)
            return;
        cloud->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        cloud->setPosition(getPositionX(), getPositionY() + getContentSize().height * 0.5f);
        // Placed on the parent, apart from the figure's own opacity and scale. The tag lets
        // effectUpdate keep the cloud at the hero's x.
        parent->addChild(cloud, 5003, m_TagIndex + kCloudTagBase);
        engine::Animation* animation = engine::Animation::create(
            {"quest_cloud_seq1.png", "quest_cloud_seq2.png", "quest_cloud_seq3.png", "quest_cloud_seq4.png"}, 0.2f);
        cloud->runAction(engine::Sequence::create(engine::Animate::create(animation), engine::RemoveSelf::create()));
    });
    engine::FiniteTimeAction* coffin = engine::CallFunc::create([this] {
        setOpacity(255);
        BattleServices::current().playSe(static_cast<ESoundSe>(30));
        setDisplayFrameName("quest_hero_death.png");
    });
    engine::FiniteTimeAction* rest = engine::CallFunc::create([this] {
        m_HeroData.status = HeroStatusDeadEnd;
        setScale(1.0f);
        setDisplayFrameName("quest_hero_death.png");
    });
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.2f), vanish, engine::DelayTime::create(0.6f),
                                       coffin, engine::DelayTime::create(0.4f), rest));
}

// shoutSkill sets state 1, which clears an old name window and leads to 2. A cycle skill stays in
// 2 and shows its name whenever its start flag is found set; any other skill shows it once and
// passes through 5 to 0.
void Hero::skillUpdate()
{
    if (m_SkillWindowNode != nullptr)
        m_SkillWindowNode->setPosition(getPosition());
    const bool cycle = m_Skill != nullptr && m_Skill->getSkillInfo()->trigger == SkillTriggerCycle;
    switch (m_ShoutState) {
    case 1:
        if (m_SkillWindowNode != nullptr && m_SkillWindowNode->getChildrenCount() > 0)
            m_SkillWindowNode->removeChildByTag(kSkillNameTag);
        if (cycle)
            m_Skill->setStartCycSkill(true);
        m_ShoutState = 2;
        break;
    case 2:
        if (cycle) {
            if (m_Skill->getStartCycSkill()) {
                m_Skill->setStartCycSkill(false);
                showSkillName(m_Skill);
            }
        } else {
            showSkillName(m_Skill);
            m_ShoutState = 5;
        }
        break;
    case 5: m_ShoutState = 0; break;
    default: break;
    }
}

void Hero::showSkillName(Skill* skill)
{
    if (skill == nullptr)
        return;
    if (engine::Node* window = showSkillNameWindow(
            skill->getSkillInfo()->name, static_cast<float>(static_cast<int>(getContentSize().height * 0.6f))))
        window->setGlobalZOrder(100.0f);
}

void Hero::showHitPointEffect(int value, bool critical)
{
    if (!isDead())
        Character::showHitPointEffect(value, critical);
}

void Hero::showDamageEffect(bool critical)
{
    if (isDead())
        return;
    // An empty sprite carries the particle and gives it its place on the figure. It is handed to
    // the base class even when the particle could not be made.
    engine::Sprite* holder = engine::Sprite::create();
    holder->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.25f);
    engine::ParticleSystem* particle =
        selfRemovingParticle(critical ? "particle_hit_critical.plist" : "particle_hit_nomal.plist");
    if (critical) {
        engine::Node* parent = getParent();
        const int tag = m_TagIndex + kCriticalTagBase;
        // One critical banner per hero at a time: another critical hit during its 1.2 seconds
        // plays the sound but adds no banner.
        if (parent != nullptr && parent->getChildByTag(tag) == nullptr) {
            if (engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("quest_enemycritical.png")) {
                banner->setPosition(getPositionX(), getPositionY() + getContentSize().height * 0.5f);
                parent->addChild(banner, 5004, tag);
                banner->runAction(
                    engine::Sequence::create(engine::ScaleBy::create(0.2f, 1.2f), engine::DelayTime::create(0.8f),
                                             engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
            }
        }
        BattleServices::current().playSe(static_cast<ESoundSe>(25));
    }
    if (particle != nullptr)
        holder->addChild(particle);
    Character::showDamageEffect(holder);
}

// Takes at most one queued change per call, and only when the queue says it is due, so hits that
// arrive together are shown one after another. A dead hero takes no more entries.
void Hero::damageUpdate()
{
    if (isDead())
        return;
    if (m_DamageQueue.due()) {
        const SDamageData entry = m_DamageQueue.take(DamageQueue::kHeroInterval);
        applyDamageEntry(entry);
        // Healing, and damage to an invincible hero, show no hit effect; the entry's own sound is
        // played in either case.
        if (entry.value < 0 && !getNowInvincibles())
            showDamageEffect(entry.critical);
        if (m_NowHitPoint < 1) {
            // Since later calls return at the isDead check, this block runs once per death. It
            // just marks the hero as dead and leaves the animation to actionUpdate.
            m_HeroData.status = HeroStatusDead;
            if (m_Skill != nullptr)
                m_Skill->stopSkill(false, false);
            m_SkillCountArmed = false;
            for (int id : m_StatusEffects.plusKeys())
                delStatusEffect(id);
            InitStatusEffect();
        }
        BattleServices::current().playSe(entry.se);
    }
    m_DamageQueue.countDown();
}

// --- special attack, warp, level-up, items ---

void Hero::readySpAtk(const engine::Vec2& point)
{
    m_SpAtk = true;
    m_SkillCountArmed = false;
    m_HeroData.status = HeroStatusSpAtkMove;
    m_AttackStartPos = engine::Vec2(m_HeadPoint.x, getPositionY());
    // Half a second of movement and half a second of waiting: the hero counts as ready one second
    // after the call.
    runAction(engine::Sequence::create(engine::EaseQuadraticActionIn::create(engine::MoveTo::create(0.5f, point)),
                                       engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create([this] { m_ReadySpAtk = true; })));
    auto* blink = engine::RepeatForever::create(engine::Sequence::create(engine::TintTo::create(0.1f, 255, 255, 0),
                                                                         engine::TintTo::create(0.1f, 255, 255, 255)));
    // The blink repeats without end, and this tag is how finishSpAtk finds and stops it.
    blink->setTag(kBlinkTag);
    runAction(blink);
}

// Works only after runSpAtk; while the hero is still in SpAtkMove the call does nothing.
void Hero::finishSpAtk()
{
    if (m_HeroData.status != HeroStatusSpAtkRun)
        return;
    runAction(engine::MoveTo::create(0.5f, engine::Vec2(m_HeadPoint.x, lineY(m_Line))));
    // The walk back takes 0.5 seconds and this step follows after 1 second, so the hero is back in
    // its line before the status lets rowUpdate move it again.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSpAtkFinishDelay), engine::CallFunc::create([this] {
                                           // Has to be tested before the flag is set below: the
                                           // front hero's count restarts if counting was switched
                                           // off in the meantime.
                                           if (m_Line == 1 && !m_SkillCountArmed)
                                               m_SkillCount = 0;
                                           m_SkillCountArmed = true;
                                           stopActionByTag(kBlinkTag);
                                           // The blink may have been stopped halfway to yellow.
                                           setColor(engine::Color3B(255, 255, 255));
                                           m_HeroData.status = isDead() ? HeroStatusDeadEnd : HeroStatusNormal;
                                       })));
    m_HeroData.status = HeroStatusSpAtkReturn;
    m_ReadySpAtk = false;
    m_SpAtk = false;
}

// True once the middle of the figure is above the hole: at y 400 with a height of 64 the middle is
// 432, so a hole at 430 is reached. The first such call sets the warp status, hides the hero and
// plays the sound; later calls just give the answer.
bool Hero::touchWarphole(const engine::Vec2& warp)
{
    const float middle = getPositionY() + getContentSize().height * 0.5f;
    const bool inside = m_HeroData.status == HeroStatusWarp || m_HeroData.status == HeroStatusWarpDead;
    if (warp.y < middle && !inside) {
        m_HeroData.status = isDead() ? HeroStatusWarpDead : HeroStatusWarp;
        setVisible(false);
        BattleServices::current().playSe(static_cast<ESoundSe>(4));
        return true;
    }
    return middle > warp.y;
}

// Recomputes the stats without healing: the maximum may rise while the current hit points stay.
void Hero::levelup(bool sound)
{
    m_LevelUpSound = sound;
    applyQuestStats(false);
    updateStatusEffect();
    engine::Node* parent = getParent();
    if (parent != nullptr) {
        const int tag = m_TagIndex + kLevelUpTagBase;
        engine::Node* banner = parent->getChildByTag(tag);
        // A banner that is still there is used again with its actions restarted, so two quick
        // level-ups share one. It stays hidden for 0.7 seconds, rises by a third of the figure's
        // height in 0.5 and fades out in 1.
        if (banner == nullptr) {
            banner = engine::Sprite::createWithSpriteFrameName("quest_levelup.png");
            if (banner != nullptr) {
                banner->setPosition(getPositionX(), getPositionY() + getContentSize().height * 0.5f);
                parent->addChild(banner, 5004, tag);
            }
        }
        if (banner != nullptr) {
            banner->stopAllActions();
            banner->setVisible(false);
            banner->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.7f), engine::Show::create(),
                engine::MoveBy::create(0.5f, engine::Vec2(0.0f, getContentSize().height / 3.0f)),
                engine::FadeOut::create(1.0f), engine::RemoveSelf::create()));
        }
    }
    if (sound)
        BattleServices::current().playSe(static_cast<ESoundSe>(17));
}

void Hero::showItemEffect(const SEffectSetting& setting)
{
    // Effect numbers count from 1; a smaller one means that there is nothing to show.
    if (isDead() || setting.no < 1)
        return;
    Effect* effect = Effect::create(this, getContentSize(), setting, VleIF::getInstance()->getEffectInfo(setting.no),
                                    [](Effect* ended) { ended->removeFromParent(); });
    if (effect != nullptr)
        effect->start([effect] { effect->removeFromParent(); });
}
