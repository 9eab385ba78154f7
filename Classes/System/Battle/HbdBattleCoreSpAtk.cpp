// The party's special attack, the warp hole at the end of a run and the clear effect.

#include "System/Battle/HbdBattleCore.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdMotion.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdTreasureBox.h"
#include "System/HbdWarp.h"
#include "System/Skill/HbdHeroSkill.h"
#include "System/Skill/HbdSpAttack.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"

#include <algorithm>

using namespace velorinengine;

// Runs the party's special attack, the walk into the warp hole and the clear banner. startSpAttack
// raises the running flag and sends the heroes to their places. updateSpAtkHeroes then takes one
// hero a call: it launches the skill when the fourth is ready and ends the attack once
// m_SpAtkEndCount passes 3. The running flag is raised twice, for the dark layer's fade-in and
// again for its fade-out, and is down between them. updateWarp is a separate sequence over
// m_SubStep, whose last step sets the quest's status to clear.
void BattleCore::startSpAttack()
{
    // One hero still in the attack refuses a new start. This and the gauge test come before any
    // change, so a refused start leaves no trace.
    for (Hero* hero : m_pHeroes)
        if (hero->isSpAttack())
            return;
    BattleServices& figures = services();
    if (figures.getSpGauge() < 100.0f || isGameOver())
        return;
    // The invincibility is in seconds; its id stays on the hero.
    for (Hero* hero : m_pHeroes) {
        hero->setSpAtk(true);
        hero->setInvincibleEffectId(QuestUtility::setStatusEffectInvincible(hero, 12));
    }
    figures.setSpecialAttackRunning(true);
    if (m_Rules.spAtkHoldsDownGesture)
        setGuard(EBattleGuard::DownGesture, false);
    // Must be zero before the launch, which counts up from here to the value that ends the attack.
    m_SpAtkEndCount = 0;
    // Empties the gauge by adding its own negative: at 100 it adds -100.
    figures.addSpGauge(-figures.getSpGauge());
    // Without a layer there is nothing to animate, so the heroes are sent at once and the running
    // flag drops in the same call.
    if (m_pGameLayer == nullptr) {
        moveHeroSpAtkCb();
        figures.setSpecialAttackRunning(false);
        return;
    }
    // A missing picture still gives a plain node, because the action that sends the heroes to
    // their places runs on this window.
    engine::Node* window = engine::Sprite::createWithSpriteFrameName("commn_window_01.png");
    if (window == nullptr)
        window = engine::Node::create();
    const float w = window->getContentSize().width;
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Starts just past the right edge of the 640 wide field: a window 400 wide has its centre at
    // 840 and its left edge at 640.
    window->setPosition(w * 0.5f + 640.0f, 568.0f);
    m_pGameLayer->addChild(window, 6001);
    // The attack's name, from the front hero's special attack.
    const SHeroInfo* hero = getHero(0) != nullptr ? getHero(0)->getHeroParameter() : nullptr;
    if (const SSpAtkInfo* spAtk = hero != nullptr ? VleIF::getInstance()->getSpAtkInfo(hero->specialNo) : nullptr) {
        const engine::Size size = window->getContentSize();
        engine::Label* name = engine::Label::createWithSystemFont(Localization::getInstance()->getString(spAtk->name),
                                                                  "MTLmr3m", size.height / 3.0f);
        name->setColor(engine::Color3B::WHITE);
        name->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        name->setPosition(size.width * 0.5f, size.height * 0.5f);
        window->addChild(name);
    }
    // The layer stays on the field after an attack, faded out, and is found again by its tag; only
    // the first attack creates it.
    auto* dark = dynamic_cast<engine::LayerColor*>(m_pGameLayer->getChildByTag(kDarkLayerTag));
    if (dark == nullptr) {
        dark = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 640.0f, 1136.0f);
        m_pGameLayer->addChild(dark, 999, kDarkLayerTag);
    }
    dark->setOpacity(0);
    // The window reaches the middle at 0.5 s and the heroes set off then; it waits until 1.0 s, is
    // out on the left at 1.5 s and removes itself.
    window->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, engine::Vec2(320.0f, 568.0f)),
        engine::CallFunc::create([this] { moveHeroSpAtkCb(); }), engine::DelayTime::create(0.5f),
        engine::MoveTo::create(0.5f, engine::Vec2(-w * 0.5f, 568.0f)), engine::RemoveSelf::create()));
    // Full dark also comes at 1.5 s (0.5 wait and 1.0 fade), and only then does the running flag
    // drop.
    dark->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(1.0f),
                                 engine::CallFunc::create([this] { services().setSpecialAttackRunning(false); })));
    figures.playSe(SoundSeBlast);
}

// Spreads the heroes evenly over the width of 640 at height 150. The division is between integers:
// four heroes get steps of 640 / 5 = 128 and stand at 128, 256, 384 and 512.
void BattleCore::moveHeroSpAtkCb()
{
    const int n = static_cast<int>(m_pHeroes.size());
    for (int i = 1; i <= n; ++i) {
        m_pHeroes[static_cast<size_t>(i - 1)]->readySpAtk(
            engine::Vec2(static_cast<float>((640 / (n + 1)) * i), 150.0f));
    }
}

// Both counters belong to the caller and are only raised here, so they have to run on from hero to
// hero for the fourth one to be noticed.
void BattleCore::updateSpAtkHeroes(Hero* hero, int& readyCount, int& finishCount)
{
    if (hero->getHeroData().status == HeroStatusSpAtkMove) {
        // The counter goes up only for a hero that is ready, and the test for exactly 4 launches
        // on the fourth and not on the others. A hero still in this status never reaches the end
        // check below.
        if (hero->getReadySpAtk() && ++readyCount == 4)
            launchSpAtk(hero);
        return;
    }
    // The fourth hero to finish is the one handed on as the completing hero.
    if (m_SpAtkEndCount > 3) {
        hero->finishSpAtk();
        if (++finishCount > 3)
            finishSpAtk(hero);
    }
}

// Stops each hero's own skill, starts the attack on all of them and gives the front hero the
// shared skill. The completing hero only lends its size to that skill.
void BattleCore::launchSpAtk(Hero* completing)
{
    for (Hero* hero : m_pHeroes) {
        if (hero->getSkill() != nullptr)
            hero->getSkill()->stopSkill(false, false);
        hero->setIsSkillFire(false);
        hero->runSpAtk();
        ++m_SpAtkEndCount;
    }
    // One count is held back for the skill itself: four heroes make 4, this leaves 3, and the
    // skill's end brings it to 4, which passes the limit of 3 in updateSpAtkHeroes.
    --m_SpAtkEndCount;
    Hero* front = getHero(0);
    const SHeroInfo* info = front->getHeroParameter();
    SpAttack* skill = info != nullptr ? SpAttack::create(info->specialNo, completing->getContentSize()) : nullptr;
    if (skill == nullptr) {
        // Without its skill the attack is over at once; the party must not stand in it for ever.
        KPLOG("special attack %d cannot be made\n", info != nullptr ? info->specialNo : 0);
        ++m_SpAtkEndCount;
        return;
    }
    front->addChild(skill, 0, kSpAtkSkillTag);
    // A remembered target comes first; the defence enemy stands in when none of them can be used,
    // and may itself be null.
    Enemy* target = getSpAtkChoice();
    if (target == nullptr)
        target = getDefenceEnemy();
    invocationSpAtk(front, target, skill);
}

// Picks the first remembered target by rank that is alive and still among m_Enemies, or null when
// there is none.
Enemy* BattleCore::getSpAtkChoice() const
{
    std::vector<std::pair<int, Enemy*>> order; // (rank, enemy), tried by rank
    for (const auto& [key, target] : m_SpAtkTargets) {
        // The sort is ascending, so the stamp is negated to put the latest first: stamps 3 and 7
        // become -3 and -7, and 7 is tried before 3.
        const int rank = m_Rules.spAtkTargetOrder == ESpAtkTargetOrder::MostRecent ? -target.stamp : key;
        order.emplace_back(rank, target.enemy);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, enemy] : order)
        if (!enemy->isDead() && std::find(m_Enemies.begin(), m_Enemies.end(), enemy) != m_Enemies.end())
            return enemy;
    return nullptr;
}

void BattleCore::invocationSpAtk(Hero* user, Enemy* target, SpAttack* skill)
{
    engine::Node* effect = newEffectNode();
    effect->setPosition(0.0f, 0.0f);
    engine::Node* center = centerNode();
    // Copies, because a vector of Hero or Enemy pointers cannot be passed as one of Character
    // pointers. They live only until this method returns.
    std::vector<Character*> friends(m_pHeroes.begin(), m_pHeroes.end());
    std::vector<Character*> rivals(m_Enemies.begin(), m_Enemies.end());
    skill->updateData(&friends, user, &rivals, target, effect, center);
    // The skill's end gives the count that launchSpAtk held back. A skill that does not start
    // gives it here, or the count would stay at 3 and the heroes would never finish.
    if (!skill->runSkill([this](Character*) { ++m_SpAtkEndCount; }))
        ++m_SpAtkEndCount;
}

// Raises the running flag again for the second the dark layer takes to fade out, then drops it and
// gives back the swipe down if the rules took it away. With no dark layer both happen at once.
void BattleCore::finishSpAtk(Hero* completing)
{
    services().setSpecialAttackRunning(true);
    auto done = [this] {
        services().setSpecialAttackRunning(false);
        if (m_Rules.spAtkHoldsDownGesture)
            setGuard(EBattleGuard::DownGesture, true);
    };
    engine::Node* dark = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kDarkLayerTag) : nullptr;
    if (dark != nullptr)
        dark->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f), engine::CallFunc::create(done)));
    else
        done();
    if (m_pGameLayer != nullptr) {
        const engine::Size size = m_pGameLayer->getContentSize();
        addParticle(m_pGameLayer, "particle_super_finish.plist", engine::Vec2(size.width * 0.5f, size.height * 0.5f),
                    kSpAtkFinishZ);
    }
    // A skill that ended while the special attack ran is tidied up once (this is not a wait).
    if (m_IsSkillInterrupted) {
        clearSkillUser();
        // Tested before the flag is set below, since setting it first would make this condition
        // always false.
        if (!completing->getIsSkillFire() && completing->getLine() == 1)
            completing->clearSkillCount();
        completing->setIsSkillFire(true);
        counterDefenceEnemy();
    }
}

// --- warp hole ---

Warp* BattleCore::getWarp() const
{
    return m_pGameLayer != nullptr ? dynamic_cast<Warp*>(m_pGameLayer->getChildByTag(kWarpTag)) : nullptr;
}

void BattleCore::initWarphole()
{
    Warp* warp = Warp::create();
    if (warp == nullptr || m_pGameLayer == nullptr)
        return;
    warp->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    warp->setPosition(320.0f, warp->getContentSize().height + kFieldTop);
    m_pGameLayer->addChild(warp, 1000, kWarpTag);
    warp->setHeroes(m_pHeroes);
}

// Moves the end of the run on by at most one step a call: make the hole, let it come down, wait
// for a hero to touch it, wait until all are in, report the clear. A missing hole jumps to the
// last step.
void BattleCore::updateWarp()
{
    Warp* warp = getWarp();
    if (m_SubStep > 0 && m_SubStep < 4 && warp == nullptr) {
        // No hole to walk into: the quest is cleared without one.
        KPLOG("no warp hole: the quest ends here\n");
        m_SubStep = 4;
        m_IsClearNotified = 0;
    }
    switch (m_SubStep) {
    case 0:
        initWarphole();
        setGuard(EBattleGuard::DownGesture, false);
        m_SubStep = 1;
        break;
    case 1:
        updateWarphole();
        // The hole comes down from above the field; below 606 the front hero is sent to the start
        // position and the finger loses control.
        if (warp->getPositionY() < 606.0f) {
            centerToHero();
            setGuard(EBattleGuard::Touch, false);
            m_SubStep = 2;
        }
        break;
    case 2:
        updateWarphole();
        if (getCollisionWarpholeIndex() != -1) {
            warpholeEffectToHeroes();
            m_SubStep = 3;
        }
        break;
    case 3:
        updateWarphole();
        if (checkAllHeroInWarphole()) {
            warpholeFinish();
            stopTreasureMove();
            forgetExtraNodes();
            m_SubStep = 4;
            m_IsClearNotified = 0;
        }
        break;
    case 4:
        // The status is set once on entering this step, so later calls do not overwrite what
        // others make of it.
        if (m_IsClearNotified == 0) {
            m_Status = QuestStsClear;
            m_IsClearNotified = 1;
        }
        break;
    default: break;
    }
}

void BattleCore::updateWarphole()
{
    Warp* warp = getWarp();
    if (warp == nullptr)
        return;
    // The hole moves at the map's speed, so it keeps pace with the ground, and it stands still
    // after a game over.
    if (!isGameOver())
        warp->setPositionY(warp->getPositionY() - m_MapMoveSpeed);
    for (Hero* hero : m_pHeroes)
        hero->touchWarphole(warp->getPosition());
}

int BattleCore::getCollisionWarpholeIndex() const
{
    const Warp* warp = getWarp();
    if (warp == nullptr)
        return -1;
    for (size_t i = 0; i < m_pHeroes.size(); ++i) {
        const Hero* hero = m_pHeroes[i];
        // Compares the hero's position plus half its height with the hole: a hero at 300 that is
        // 100 high touches once the hole is below 350.
        if (hero->getPositionY() + hero->getContentSize().height * 0.5f > warp->getPositionY())
            return static_cast<int>(i);
    }
    return -1;
}

void BattleCore::warpholeEffectToHeroes()
{
    if (Warp* warp = getWarp())
        warp->setWarpHit(true);
}

void BattleCore::warpholeFinish()
{
    if (Warp* warp = getWarp())
        warp->setWarpFinish(true);
}

bool BattleCore::checkAllHeroInWarphole() const
{
    // Either warp status counts as being in. An empty party passes too, as all_of is true for an
    // empty range.
    return std::all_of(
        m_pHeroes.begin(), m_pHeroes.end(),
        [](const Hero* h) {
            const EHeroStatus s = h->getHeroData().status;
            return s == HeroStatusWarp || s == HeroStatusWarpDead;
        });
}

void BattleCore::centerToHero()
{
    if (Hero* front = getHero(0))
        front->setMovePoint(engine::Vec2(kHeroStartX, kHeroStartY));
}

// Slides the banner in and calls back 5.5 s later (0.5 move and 5.0 wait). The black layer starts
// at 3.0 s and is opaque at 4.0 s, so the screen is covered before the callback.
void BattleCore::effectClear(const std::function<void()>& callback)
{
    engine::Node* banner = placeBanner(m_pGameLayer, "quest_messtitl_clear", 60000, kClearBannerTag);
    engine::LayerColor* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 640.0f, 1136.0f);
    black->setOpacity(0);
    if (m_pGameLayer != nullptr)
        m_pGameLayer->addChild(black, 59999, kClearBlackTag);
    // Without a banner no action would make the callback, so it is made here and the black layer
    // stays transparent.
    if (banner == nullptr) {
        if (callback)
            callback();
        return;
    }
    banner->setGlobalZOrder(60000.0f);
    black->setGlobalZOrder(59999.0f);
    services().playSe(SoundSeQuestClear);
    banner->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)),
                                               engine::DelayTime::create(5.0f), engine::CallFunc::create([callback] {
                                                   if (callback)
                                                       callback();
                                               })));
    black->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::FadeTo::create(1.0f, 255)));
    if (engine::Action* clear = Motion::questClearAction(m_pGameLayer))
        m_pGameLayer->runAction(clear);
}
