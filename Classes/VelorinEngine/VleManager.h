#pragma once

#include "VelorinEngine/VleCharInfo.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleItemInfo.h"
#include "VelorinEngine/VleQuestInfo.h"
#include "VelorinEngine/VleSkillInfo.h"
#include "VelorinEngine/VleWorldInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace velorinengine {

// The master-data reader: every record is one XML document inside an encrypted one-entry archive
// found through the engine's search paths. The parsers fill a record in place; anything missing,
// unreadable or hostile leaves defaults, never a crash.
class VleManager {
public:
    static VleManager* getInstance();
    static void deleteInstance();

    // Settings (their defaults are the game's). They are class-wide so that they survive deleteInstance.
    static void setArchivePassword(const std::string& password);
    static const std::string& getArchivePassword();
    static void setTextureKey(const std::array<uint32_t, 4>& key); // protected sprite sheets
    static const std::array<uint32_t, 4>& getTextureKey();
    static void setMaxDocumentSize(size_t bytes); // larger entries are refused
    static size_t getMaxDocumentSize();
    static void resetSettings(); // every setting above back to its default

    // Where documents come from. By default (an empty loader) the archive of that name is looked
    // up and extracted; a loader returns the document's bytes itself (benchmarks, fuzzing, tests).
    using DocumentLoader = std::function<bool(const std::string& fileName, std::vector<uint8_t>& xml)>;
    void setDocumentLoader(DocumentLoader loader);

    // File names; numbers below 1 give "".
    static std::string getFileNameSetting();
    static std::string getFileNameCredit();
    static std::string getFileNameStage(int no);
    static std::string getFileNameQuest(int no);
    static std::string getFileNameHero(int no);
    static std::string getFileNameLevelUp(int no);
    static std::string getFileNameRecipeWeapon(int no);
    static std::string getFileNameRecipeArmor(int no);
    static std::string getFileNameEnemy(int no);
    static std::string getFileNamePeople(int no);
    static std::string getFileNameWeapon(int no);
    static std::string getFileNameArmor(int no);
    static std::string getFileNameConsum(int no);
    static std::string getFileNameMaterial(int no);
    static std::string getFileNameEffect(int no);
    static std::string getFileNameHeroSkill(int no);
    static std::string getFileNameEnemySkill(int no);
    static std::string getFileNameSpAtk(int no);
    static std::string getFileNameShop(int no);
    static std::string getFileNameTown(int no);
    static std::string getFileNameMap(int no);
    static std::string getFileNameStageMap(int no);

    // The parsed document of the named archive, or null. Owned here and valid until the next call.
    tinyxml2::XMLDocument* getXmlDoc(const std::string& fileName);
    // The child of "root" with the tag; for no >= 1 the root's "no" must equal it.
    static tinyxml2::XMLElement* getXmlElement(tinyxml2::XMLDocument* doc, const char* tag, int no);

    // Record parsers: fill the record for number no.
    void getDataSetting(SSettingInfo* info);
    void getDataStage(int no, SStageInfo* info);
    void getDataQuest(int no, SQuestInfo* info);
    void getDataHero(int no, SHeroInfo* info);
    void getDataEnemy(int no, SEnemyInfo* info);
    void getDataPeople(int no, SPeopleInfo* info);
    void getDataWeapon(int no, SWeaponInfo* info);
    void getDataArmor(int no, SArmorInfo* info);
    void getDataConsum(int no, SConsumInfo* info);
    void getDataMaterial(int no, SMaterialInfo* info);
    void getDataHeroSkill(int no, SSkillInfo* info);
    void getDataEnemySkill(int no, SSkillInfo* info);
    void getDataSpAtk(int no, SSpAtkInfo* info);
    void getDataEffect(int no, SEffectInfo* info);
    void getDataLevelUp(int no, SLevelUpInfo* info);
    void getDataRecipeWeapon(int no, SRecipeLevelInfo* info);
    void getDataRecipeArmor(int no, SRecipeLevelInfo* info);
    void getDataShop(int no, SShopInfo* info);
    void getDataTown(int no, STownInfo* info);
    void getDataCredit(int no, SCreditInfo* info); // no = position of the entry, clamped
    int getDataCreditCount();

    // Part readers shared by the record parsers; every one accepts a null element.
    static void getDataCm(int no, tinyxml2::XMLElement* el, SCharCm* cm);
    static void getDataCm(int no, tinyxml2::XMLElement* el, SItemCm* cm);
    static void getDataCm(int no, tinyxml2::XMLElement* el, SSkillCm* cm);
    static void getDataCm(int no, tinyxml2::XMLElement* el, STownCm* cm);
    static void getDataChar(tinyxml2::XMLElement* el, SCharInfo* info);
    static void getDataItem(tinyxml2::XMLElement* el, SItemInfo* info);
    static void getDataSynthesis(tinyxml2::XMLElement* el, SSynthesisInfo* info);
    static void getDataSkill(tinyxml2::XMLElement* script, SSkillInfo* info);
    static void getDataItemRate(tinyxml2::XMLElement* el, SItemRate* rate);
    static void getDataEffect(tinyxml2::XMLElement* el, SEffectSetting* effect);
    static void getDataAction(tinyxml2::XMLElement* el, SEnemyAction* action);
    static void getDataAction(tinyxml2::XMLElement* script, SSkillParameter* param);
    static void getDataReaction(tinyxml2::XMLElement* el, SEnemyReaction* reaction);
    static void getDataSkillPartParam(tinyxml2::XMLElement* el, SSkillPartParameter* part);
    static void getDataPeopleMsg(tinyxml2::XMLElement* el, SPeopleMsg* msg);

    // Status maxima (EStatusKind); the limits of the records are not applied.
    int getMax(int kind, const SEnemyInfo* enemy, int level);
    int getMax(int kind, const SHeroInfo* hero, int level, int weaponNo, int armorNo);

    // Adds the sprite frames of base + ".plist" to the engine's frame cache.
    void loadTexture(const std::string& base);

    // Word tables of the documents.
    static int32_t getActionPatternString2Enum(const std::string& word);
    static int32_t getReactionPatternString2Enum(const std::string& word);
    static int32_t getReactionTriggerString2Enum(const std::string& word);
    static int32_t getSeModeString2Enum(const std::string& word);
    static int32_t getSkillKindString2Enum(const std::string& word);
    static int32_t getSkillPartUnitString2Enum(const std::string& word);
    static int32_t getSkillUnitString2Enum(const std::string& word);
    static int32_t getTargetString2Enum(const std::string& word);
    static int32_t getConditionString2Enum(const std::string& word);
    static int32_t getSkillString2Enum(const std::string& word);
    static int32_t getTriggerString2Enum(const std::string& word);
    static int32_t getBossActionString2Enum(const std::string& word);
    static int32_t getSpAtkTypeString2Enum(const std::string& word);
    static int32_t getEffectModeString2Enum(const std::string& word);
    static int32_t getMissionTypeString2Enum(const std::string& word);
    static int32_t getMissionTargetString2Enum(const std::string& word);
    static int32_t getMaterialTypeString2Enum(const std::string& word);
    static int32_t getConsumItemTypeString2Enum(const std::string& word);
    static int32_t getConsumItemActionString2Enum(const std::string& word);
    static int32_t getMoneyKindString2Enum(const std::string& word);
    static int32_t getCharKindString2Enum(const std::string& word);
    static int32_t getPeopleRoleString2Enum(const std::string& word);
    static int32_t getActionString2Enum(const std::string& word);

    ~VleManager();
    VleManager(const VleManager&) = delete;
    VleManager& operator=(const VleManager&) = delete;

private:
    VleManager();
    bool loadDocumentBytes(const std::string& fileName, std::vector<uint8_t>& xml);
    void getDataSkillDocument(const std::string& fileName, int no, SSkillInfo* info);

    std::unique_ptr<tinyxml2::XMLDocument> m_Doc;
    DocumentLoader m_Loader;
};

} // namespace velorinengine
