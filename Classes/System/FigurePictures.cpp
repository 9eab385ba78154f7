#include "System/FigurePictures.h"

#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Sprite.h"

using velorinengine::VleIF;

std::string FigurePictures::baseName(ECharKind kind, int no)
{
    if (no < 1) {
        return "";
    }
    switch (kind) {
    case CharKindHero: return "hero_no" + std::to_string(no);
    case CharKindEnemy: return "enemy_no" + std::to_string(no);
    case CharKindPeople: return "people_no" + std::to_string(no);
    }
    return "";
}

std::string FigurePictures::faceFileName(ECharKind kind, int no, int faceKind)
{
    const std::string base = baseName(kind, no);
    if (base.empty()) {
        return "";
    }
    if (faceKind == 1) {
        return base + "_face_normal.png";
    }
    if (faceKind == 2 && kind == CharKindEnemy) {
        return base + "_face_book.png";
    }
    return "";
}

std::string FigurePictures::bodyFileName(int heroNo)
{
    const std::string base = baseName(CharKindHero, heroNo);
    return base.empty() ? "" : base + "_d_seq1.png";
}

std::string FigurePictures::bookFileName(int enemyNo)
{
    const std::string base = baseName(CharKindEnemy, enemyNo);
    return base.empty() ? "" : base + "_book.png";
}

bool FigurePictures::hasRecord(ECharKind kind, int no)
{
    if (no < 1) {
        return false;
    }
    VleIF* vle = VleIF::getInstance();
    switch (kind) {
    case CharKindHero: {
        const auto* record = vle->getHeroInfo(no);
        return record != nullptr && record->no != 0;
    }
    case CharKindEnemy: {
        const auto* record = vle->getEnemyInfo(no);
        return record != nullptr && record->no != 0;
    }
    case CharKindPeople: {
        const auto* record = vle->getPeopleInfo(no);
        return record != nullptr && record->no != 0;
    }
    }
    return false;
}

engine::Sprite* FigurePictures::makePortrait(ECharKind kind, int no)
{
    if (!hasRecord(kind, no)) {
        return nullptr;
    }
    const std::string base = baseName(kind, no);
    velorinengine::VleManager::getInstance()->loadTexture(base);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(base + "_d_seq0.png");
    if (sprite == nullptr) {
        sprite = engine::Sprite::createWithSpriteFrameName(base + "_d_seq1.png");
    }
    if (sprite != nullptr) {
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return sprite;
}

engine::Sprite* FigurePictures::makeSprite(const std::string& name)
{
    return name.empty() ? nullptr : FlashConvert::makeSprite(name);
}

engine::Sprite* FigurePictures::makeItemPicture(EItemPicture kind, int no)
{
    if (no < 1) {
        return nullptr;
    }
    VleIF* vle = VleIF::getInstance();
    const char* prefix = "";
    bool found = false;
    switch (kind) {
    case EItemPicture::Weapon:
        prefix = "weapon";
        found = vle->getWeaponInfo(no)->no != 0;
        break;
    case EItemPicture::Armor:
        prefix = "armor";
        found = vle->getArmorInfo(no)->no != 0;
        break;
    case EItemPicture::Consum:
        prefix = "consum";
        found = vle->getConsumInfo(no)->no != 0;
        break;
    case EItemPicture::Material:
        prefix = "material";
        found = vle->getMaterialInfo(no)->no != 0;
        break;
    }
    if (!found) {
        return nullptr;
    }
    velorinengine::VleManager::getInstance()->loadTexture(std::string(prefix) + "_list");
    engine::Sprite* sprite =
        engine::Sprite::createWithSpriteFrameName(std::string(prefix) + "_no" + std::to_string(no) + ".png");
    if (sprite != nullptr) {
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return sprite;
}
