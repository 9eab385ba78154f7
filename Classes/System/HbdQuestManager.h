#pragma once

// The run of one quest: the battle core under the quest's rules, with the quest's own item
// systems (the start items chosen under the start banner, the condition items offered during
// the battle) and the quest's public switch numbers. The quest scene calls it once per frame
// (see QuestPlayFrame).

#include "System/Battle/HbdBattleCore.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

enum EQuestGuardType : int32_t {
    GuardTouch = 1,
    GuardSpawn = 2,
    GuardSkill = 3,
    GuardSpGain = 4,
    GuardSpAttack = 5,
    GuardRotate = 6,
    GuardDistance = 7,
    GuardTreasure = 8
};

class QuestManager : public BattleCore {
public:
    static constexpr int kItemTutorialStep = 12;
    static constexpr int kRevivalItem = 1001;
    static constexpr int kRecoverItem = 1002;
    static constexpr int kAbnormalItem = 1003;

    static QuestManager* getInstance();
    static void deleteInstance();

    ~QuestManager() override;

    virtual bool getIsUseItemRevival() const { return m_IsUseItemRevival; }
    virtual void setIsUseItemRevival(bool on) { m_IsUseItemRevival = on; }
    virtual bool getIsUseItemRecover() const { return m_IsUseItemRecover; }
    virtual void setIsUseItemRecover(bool on) { m_IsUseItemRecover = on; }
    virtual bool getIsUseItemAbnormal() const { return m_IsUseItemAbnormal; }
    virtual void setIsUseItemAbnormal(bool on) { m_IsUseItemAbnormal = on; }
    virtual bool getIsShowUseItemIcon() const { return m_IsShowUseItemIcon; }
    virtual void setIsShowUseItemIcon(bool on) { m_IsShowUseItemIcon = on; }
    virtual bool getPerfect() const { return m_Perfect; }
    virtual void setPerfect(bool on) { m_Perfect = on; }

    // --- run ---
    void initQuestManager(EQuestManagerMode mode, int questId, engine::Node* scene) { init(mode, questId, scene); }
    void allInitialize() override;
    void updateQuestManager() { update(); }
    void clearQuestManager() { clear(); }
    void clear() override;

    void setEnableGuardFlag(EQuestGuardType type, bool on) { setGuardNumber(type, on); }
    bool getEnableGuardFlag(EQuestGuardType type) const { return getGuardNumber(type); }

    void itemTutorialCb();

    // --- start items ---
    // Selects an item for the run, or takes it back when it was selected.
    void touchConsumItem(int itemNo);
    // A start item button's touch: the selection and the button's look and count.
    void touchConsumItemCb(engine::Node* button, int itemNo);
    const std::vector<int>& getSetItems() const { return m_SetItems; }

    // --- condition items ---
    void procConsumItem_AType();
    bool checkUseConditionItemRevival();
    bool checkUseConditionItemRecover();
    bool checkUseConditionItemAbnormal() { return false; }
    void useConditionItemRevival();
    void useConditionItemRecover();
    void useConditionItemAbnormal() {}
    // The condition-item icon's touch (the icon's button callback on touch ended).
    void touchConsumConditionItemCb();
    void nextStepConditionCunsumItemSts();
    int getItemIconSts() const { return m_ItemIconSts; }
    const velorinengine::SConsumInfo* getOfferedItem() const { return m_OfferedItem; }
    size_t getUseItemQueueSize() const { return m_UseItemQueue.size(); }

private:
    QuestManager();

    void countStartItems() override;
    bool runStartItemBanner(engine::Node* banner) override;
    void updateStartItemStep() override;
    void applySetItems() override;
    void updateBattleItems() override { procConsumItem_AType(); }

    void addItemButtons(engine::Node* banner);
    void showConditionIcon(const velorinengine::SConsumInfo& item);
    // The two particles an item use puts on every hero (removed with the icon).
    void addItemParticles(const char* first, const char* second);
    void resetItems();

    bool m_IsUseItemRevival = false;
    bool m_IsUseItemRecover = false;
    bool m_IsUseItemAbnormal = false;
    bool m_IsShowUseItemIcon = false;
    bool m_IsShowItemButtons = false;
    int m_ItemButtonCount = 0;
    std::vector<int> m_SetItems; // item numbers of the set items
    std::deque<const velorinengine::SConsumInfo*> m_UseItemQueue;
    int m_ItemIconSts = 0;
    const velorinengine::SConsumInfo* m_OfferedItem = nullptr;
    bool m_IsItemTutorial = false;
    std::map<int, int> m_ConditionCounts;
    int m_RevivalFrames = 0;
    int m_RecoverFrames = 0;
    bool m_IsRevivalIconShown = false;
    bool m_IsRecoverIconShown = false;
};
