#pragma once

// One battle on a scrolling field: the party of four heroes walking up, the enemies and the
// boss coming down, collisions, skills, drops, treasure boxes, the special attack, the tiles
// and the warp hole at the end. Every difference between the battles that use it (the quest
// run, the tutorial's battle) is read from its rules; it reaches the screen only through its
// QuestHost and the player state, sounds and clock through its battle services.

#include "System/Battle/HbdBattleRules.h"
#include "System/Character/HbdCharacterTypes.h"
#include "Utility/kputil/Timer.h"
#include "VelorinEngine/VleCharInfo.h"
#include "VelorinEngine/VleItemInfo.h"
#include "VelorinEngine/VleQuestInfo.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Layer;
class Node;
class Sprite;
class Touch;
} // namespace engine

class BattleServices;
class Character;
class Consum;
class Enemy;
class Hero;
class Item;
class Material;
class QuestHost;
class Skill;
class SpAttack;
class TiledMap;
class TreasureBox;
class Warp;

enum EQuestSts : int32_t {
    QuestStsIdle = 0,
    QuestStsStart = 1,
    QuestStsBattle = 2,
    QuestStsWarp = 3,
    QuestStsClear = 4,
    QuestStsGameOver = 6
};

enum EQuestManagerMode : int32_t { QuestModeNone = 0, QuestModeNormal = 1 };

// Boss state of the run.
enum EQuestBossSts : int32_t {
    BossStsNone = 0,
    BossStsWalking = 1,
    BossStsWaitRoom = 2,
    BossStsBanner = 3,
    BossStsSpawn = 4,
    BossStsOnField = 5,
    BossStsGone = 6
};

// Keys of the special-attack target table, also the order the special attack tries them in.
enum ESpAtkTargetKey : int32_t { SpAtkTargetReached = 0, SpAtkTargetKnocked = 1, SpAtkTargetSpawned = 2 };

struct STreasureCreateInfo {
    int32_t kind = 0; // 0 nothing, 1 consumable, 2 material
    const velorinengine::SConsumInfo* consum = nullptr;
    const velorinengine::SMaterialInfo* material = nullptr;
};

class BattleCore {
public:
    static constexpr int kStartBannerTag = 6;
    static constexpr int kBossBannerTag = 9;
    static constexpr int kDarkLayerTag = 1;
    static constexpr int kCenterNodeTag = 5;
    static constexpr int kClearBannerTag = 7;
    static constexpr int kClearBlackTag = 10;
    static constexpr int kWarpTag = 2500004;
    static constexpr int kItemPictureTag = 2600005;
    static constexpr int kConditionIconTag = 2600006;
    static constexpr int kSparkleTag = 2600007;
    static constexpr int kCountLabelTag = 2600008;
    static constexpr int kHeroItemParticleTags[2] = {2600009, 2600010};
    static constexpr int kSpAtkSkillTag = 2700002;
    static constexpr int kLockedEnemyNo = 2004;
    static constexpr int kSpAtkFinishZ = 5001;
    static constexpr int kAttackSparkleTag = 2500003;
    static constexpr float kHeroStartX = 320.0f;
    static constexpr float kHeroStartY = 372.0f;
    static constexpr float kFieldTop = 1136.0f;

    // Null services: the current ones (BattleServices::current) at each use.
    explicit BattleCore(const BattleRules& rules, BattleServices* services = nullptr);
    virtual ~BattleCore();
    BattleCore(const BattleCore&) = delete;
    BattleCore& operator=(const BattleCore&) = delete;

    const BattleRules& rules() const { return m_Rules; }
    BattleServices& services() const;
    void setServices(BattleServices* services) { m_PServices = services; }

    // --- run ---
    void init(EQuestManagerMode mode, int questId, engine::Node* scene);
    virtual void allInitialize();
    virtual void update();
    virtual void clear();
    // Why the quest's master data cannot be played (no phase, no boss, an enemy number without
    // a record); empty when it can. The quest scene refuses to start with a reason.
    static std::string checkQuestPlayable(int questId);

    EQuestSts getStatus() const { return m_Status; }
    void setState(EQuestSts status);
    int getSubStep() const { return m_SubStep; }
    int getEnemyStatus() const { return m_BossSts; }
    int getPhaseNumber() const { return m_PhaseNo; }
    const velorinengine::SQuestInfo* getSQuestInfo() const;
    const velorinengine::SPhaseData* getPhase() const;
    // The screen the run talks to; null restores the one that does nothing.
    void setHost(QuestHost* host);
    QuestHost& host() const;

    // --- party ---
    void setHero(int index, Hero* hero);
    Hero* getHero(int index) const;
    std::vector<Hero*> getHeros() const { return m_pHeroes; }
    void clearHeros();
    int getHeroLength() const { return static_cast<int>(m_pHeroes.size()) - m_DeadHeroCount; }
    int getDeadHeroCount() const { return m_DeadHeroCount; }
    // The quest scene's continue after a game over revives the whole party.
    void clearDeadHeroCount() { m_DeadHeroCount = 0; }
    int getDeadHeroNum() const;
    bool checkAllHeroDead() const { return isGameOver(); }
    bool isGameOver() const;

    // --- enemies ---
    void setEnemy(Enemy* enemy);
    const std::vector<Enemy*>& getEnemies() const { return m_Enemies; }
    void clearEnemies();
    void setMap(TiledMap* map) { m_pMap = map; }
    TiledMap* getMap() const { return m_pMap; }
    void setMapMoveSpeed(float speed) { m_MapMoveSpeed = speed; }
    float getMapMoveSpeed() const { return m_MapMoveSpeed; }
    void setTopLayer(engine::Node* layer);
    void setGameLayer(engine::Node* scene);
    engine::Node* getGameLayer() const { return m_pGameLayer; }

    static int getMoveMeter(float pixels);
    void updateMapDistance();
    void saveDistance();
    float getMoveDistance() const { return m_MoveDistance; }
    float getSpDistance() const { return m_SpDistance; }
    float getTreasureDistance() const { return m_TreasureDistance; }

    // The switches by what they gate; a switch sharing its public number with others is set
    // with them.
    void setGuard(EBattleGuard guard, bool on);
    bool getGuard(EBattleGuard guard) const { return m_Guards[static_cast<size_t>(guard)]; }
    // The switches by their public number in this battle's rules.
    void setGuardNumber(int number, bool on);
    bool getGuardNumber(int number) const;

    void setHeroStatus(Hero* hero, EHeroStatus status);
    void setHeroStatusAll(EHeroStatus status);
    void setEnemyStatus(Enemy* enemy, EEnemyStatus status);
    void setEnemyStatusAll(EEnemyStatus status);
    void clearEnemy(Enemy* enemy);
    void createSkillNameWindow() {}
    void showSkillNameWindow() {}

    void finishQuestBossCb() { m_BossSts = BossStsSpawn; }
    void playSeQuestBossCb();
    void finishQuestClearCb() { m_SubStep = 10; }
    void finishBlackOutCb() { m_SubStep = 20; }
    void moveHeroSpAtkCb();

    // --- spawning and targets ---
    Enemy* createEnemy(float mapSpeed, engine::Node* layer);
    Enemy* createBossEnemy(float mapSpeed, engine::Node* layer);
    Enemy* createNormalEnemy(float mapSpeed);
    int getEnemyMaxCost() const;
    int getNormalEnemyNumber(const std::vector<velorinengine::SPhaseEnemyNormal>& normals, int budget, int& level);
    engine::Vec2 getStartEnemyPosition(const Enemy* enemy) const;
    // The level a spawned enemy comes at, by a chain of the rules.
    static int spawnLevel(const LevelChain& chain, int entryLevel, const velorinengine::SPhaseData& phase,
                          const velorinengine::SEnemyInfo& info);
    Hero* getTargetHero() const;
    Enemy* getTargetEnemy() const;
    void setTargetEnemy(Enemy* enemy);
    Enemy* getDefenceEnemy() const;
    bool isTargetAlive() const { return getDefenceEnemy() != nullptr; }
    engine::Vec2 getAttackEnemyPoint(const Enemy* enemy) const;
    void setSpAtkTarget(Enemy* enemy, int key);
    Enemy* getSpAtkTarget(int key) const;
    // The remembered target the special attack strikes, in the rules' order; null when none lives.
    Enemy* getSpAtkChoice() const;
    void addDeadEnemy(Enemy* enemy);
    void cleaningEnemy();
    void clearDeadEnemy();
    void playNormalBgm();
    size_t getRemovedEnemyCount() const { return m_RemovedEnemies.size(); }

    // --- battle ---
    void procBattle();
    void procHeroSkill();
    void invocationSkill(Hero* user, Character* target);
    void procEnemySkill();
    void invocationEnemySkill(Enemy* enemy, Hero* target);
    void collisionDetection();
    void procHero();
    void procEnemy();
    void proBattleEnd();
    void knockBackFinishToAttack(Enemy* enemy);
    void attackEnemyToHero(Hero* hero);
    void attackSkillToHero();
    void allHeroSkillToAttack();
    void heroAttackModeFinish();
    void clearSkillUser();
    void knockbackEnemy(Enemy* enemy);
    void deadEnemy(Enemy* enemy);
    void attackEvent(Character* attacker, Character* target, bool noPushBack);
    int checkHitEnemy(Enemy* enemy) const;
    bool isAttackHit(const Hero* hero, const Character* character) const;
    std::vector<Hero*> checkAttackHitHero(Enemy* enemy) const;
    // The character's body rectangle in world space, from its collision values.
    static engine::Rect bodyRect(const Character* c);
    static bool touches(const engine::Rect& reach, const engine::Rect& body);
    static bool checkStandardPos(const Character* c);
    static bool checkStandardPosY(const Character* c);
    static bool checkAttackPoint(const engine::Vec2& a, const engine::Vec2& b) { return a.y == b.y; }
    int getHeroIsDamageCount() const;
    void clearHeroIsDamage();
    // The counter reaction of the defending enemy (line rotation, hero status 7, end of the
    // special attack).
    void counterDefenceEnemy();
    int getUseHeroSkillEffectSts() const { return m_UseHeroSkillEffectSts; }
    Hero* getSkillUser() const { return m_pSkillUser; }
    bool getIsSkillInterrupted() const { return m_IsSkillInterrupted; }
    // SP gain of a setting value: truncated, doubled with the SP item, only with the SP guard.
    void addSpGain(float value);

    // --- drops and treasure ---
    std::vector<Item*> createDropItem(float mapSpeed);
    Item* getDropConsumItem();
    Item* getDropMaterialItem();
    int getConsumItemIndex() const;
    int getMaterialItemIndex() const;
    void getDropConsumTreasure(const velorinengine::SConsumInfo& item);
    void cleaningItem();
    void stopItemMove();
    void resumeItemMove();
    const velorinengine::SItemRate* getNormalEnemyItemRate(int enemyNo) const;
    const velorinengine::SItemRate* getBossEnemyItemRate(int enemyNo) const;
    STreasureCreateInfo getTreasureCreateInfo();
    TreasureBox* createTreasureBox();
    void getTreasureBox();
    void cleaningTreasures();
    void stopTreasureMove();
    void resumeTreasureMove();
    const std::vector<Item*>& getDropConsums() const { return m_DropConsums; }
    const std::vector<Item*>& getDropMaterials() const { return m_DropMaterials; }
    const std::vector<TreasureBox*>& getTreasureBoxes() const { return m_TreasureBoxes; }
    // The picture of a coin drop while the coin item is on; its own for the last denomination.
    static int coinPictureNumber(int coinValue);
    // A consumable's picture (a drop, an opened box's item) shows the next denomination while
    // the coin item is on (for a battle whose rules swap it).
    static void applyCoinPicture(engine::Sprite* picture, const velorinengine::SConsumInfo& info,
                                 BattleServices& services);
    // Boxes and drops made since the run started (the replay summary).
    int getTreasureBoxTotal() const { return m_TreasureTotal; }
    int getDropTotal() const { return m_DropTotal; }

    // --- special attack, warp hole, clear effect ---
    void startSpAttack();
    void invocationSpAtk(Hero* user, Enemy* target, SpAttack* skill);
    int getSpAtkEndCount() const { return m_SpAtkEndCount; }
    void initWarphole();
    void updateWarphole();
    int getCollisionWarpholeIndex() const;
    void warpholeEffectToHeroes();
    void warpholeFinish();
    bool checkAllHeroInWarphole() const;
    void centerToHero();
    void effectClear(const std::function<void()>& callback);
    Warp* getWarp() const;

    // --- party line and touch ---
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch*) {}
    void onTouchCancelled(engine::Touch*) {}
    void sortHero();
    void resetLine();

    // The map-chip rule's effect on a character: 1 when it hurt it, else 0.
    int procTileEvent(const velorinengine::SPhaseMapChip& rule, Character* c);

    // A banner of the run from its layout picture (design x 0, y 463.95), placed 640 px right of
    // its place so that it can slide in; null without a layer or the picture.
    static engine::Node* placeBanner(engine::Node* layer, const char* picture, int z, int tag);
    // A count on an item button or icon (the shop's bitmap digits, the system font without them).
    static engine::Node* makeCountLabel(int count);
    // A particle that removes itself when done, anchored at its centre; null without the file.
    static engine::Node* addParticle(engine::Node* parent, const char* file, const engine::Vec2& at, int z,
                                     int tag = -1);

protected:
    // What a battle adds of its own items. The start banner: counting the start items, then
    // whether they take the banner over (true) from its plain slide; a start step of their own.
    virtual void countStartItems() {}
    virtual bool runStartItemBanner(engine::Node* /*banner*/) { return false; }
    virtual void updateStartItemStep() {}
    // The walk-in applies the chosen start items; each battle frame ends with the items' turn.
    virtual void applySetItems() {}
    virtual void updateBattleItems() {}
    // An enemy joins the field and the run; a spawned one (not a scripted one) takes the next tag.
    void registerEnemy(Enemy* enemy, bool spawned);
    // Lets go of everything on the field but the party.
    void releaseFieldObjects();
    // The drops, their pick-up and the boxes' contact: the end of every frame.
    void updateCommon();
    // The boss is gone in a battle that ends with it.
    bool isBattleOver() const { return m_BossSts == BossStsGone && m_Rules.bossGoneEndsBattle; }
    // After a swipe down rotated the line (or tried to).
    virtual void lineRotatedBySwipe() {}
    // Every normal spawn is the locked enemy at level 1 while this holds.
    virtual bool enemyLocked() const { return false; }

    const BattleRules& m_Rules;
    BattleServices* m_PServices = nullptr;
    bool m_Perfect = true;
    int m_DeadHeroCount = 0;
    EQuestSts m_Status = QuestStsIdle;
    int m_SubStep = 0;
    engine::Node* m_pGameLayer = nullptr; // retained
    std::vector<Hero*> m_pHeroes;         // retained

private:
    void updateStart();
    void updateBattle();
    void updateWarp();
    void startHeroesWalkIn();
    void spGainByDistance();
    void deadHeroToEnd();
    void updateHeroSkills();
    void updateSpAtkHeroes(Hero* hero, int& readyCount, int& finishCount);
    void launchSpAtk(Hero* completing);
    void finishSpAtk(Hero* completing);
    engine::Node* centerNode();
    engine::Node* newEffectNode();
    void removeFromList(std::vector<Enemy*>& list, Enemy* enemy);
    void takeConsumable(const velorinengine::SConsumInfo& item);
    // Takes the drop at the index out of the list (its reference goes to the caller); null for -1.
    static Item* takeDrop(std::vector<Item*>& drops, int index);
    void frontHeroHit(Enemy* enemy);
    void grantKill(Enemy* enemy);
    // The skills that run or still have parts: they may point at any figure or effect node.
    std::vector<const Skill*> getRunningSkills() const;
    // Lets go of the extra nodes without taking them off the field.
    void forgetExtraNodes();
    void resetGuards();

    std::array<bool, kBattleGuardCount> m_Guards{};
    int m_IsClearNotified = 0;
    EQuestManagerMode m_Mode = QuestModeNone;
    engine::Node* m_pTopLayer = nullptr;
    int m_QuestId = 0;
    std::vector<Enemy*> m_Enemies;                 // retained
    std::vector<Enemy*> m_RemovedEnemies;          // retained
    std::vector<Enemy*> m_DeadEnemies;             // retained
    std::vector<Enemy*> m_SettledEnemies;          // retained, out of the run, leaving the field
    std::vector<Item*> m_DropConsums;              // retained
    std::vector<Item*> m_DropMaterials;            // retained
    std::vector<TreasureBox*> m_TreasureBoxes;     // retained
    std::vector<engine::Node*> m_SkillEffectNodes; // retained
    Timer m_Timer;
    int mActionCountOfEnemy = 0;
    int m_HeroAttackCount = 0;
    int m_HeroAttackPointCount = 1;
    Hero* m_pSkillUser = nullptr;
    float m_EncountTime = 0.0f;
    int m_PhaseNo = 1;
    float m_MapMoveSpeed = 0.0f;
    float m_SpDistance = 0.0f;
    float m_MoveDistance = 0.0f;
    float m_TreasureDistance = 0.0f;
    std::array<Skill*, 4> m_Skills{};
    int m_UseHeroSkillEffectSts = 0;
    int m_BossSts = BossStsNone;
    int m_SpAtkEndCount = 0;
    struct SpAtkTarget {
        Enemy* enemy = nullptr; // retained
        int stamp = 0;          // when it was remembered
    };
    std::map<int, SpAtkTarget> m_SpAtkTargets;
    int m_SpAtkTargetStamp = 0;
    TiledMap* m_pMap = nullptr;
    std::vector<engine::Node*> m_ExtraNodes; // retained
    bool m_IsSkillInterrupted = false;
    int m_EnemyTagIndex = 0;
    engine::Node* m_CenterNode = nullptr;
    QuestHost* m_PHost = nullptr;
    std::unique_ptr<QuestHost> m_SilentHost; // the host without a screen, playing this core
    int m_TreasureTotal = 0;
    int m_DropTotal = 0;
};
