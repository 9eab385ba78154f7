/*
 * Turns a record number into something to show: a battle figure, the names of its face and body
 * pictures, or an item sprite. The number is checked first, then the record is looked up in the
 * engine's cache, and the class for that kind is created from it. Portraits and both file name
 * lookups go through makeFigure, so the same checks apply to them and a missing record ends as
 * null or an empty name.
 */
#include "System/FigurePictures.h"

#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdArmor.h"
#include "System/HbdConsum.h"
#include "System/HbdMaterial.h"
#include "System/HbdWeapon.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"

using velorinengine::VleIF;

namespace {

// The cache gives an empty record (number 0) for a number it cannot read.
template <typename T>
const T* record(const T* info)
{
    // Folds both forms of a missing record, null and number 0, into null, so callers need a single
    // test before they dereference it.
    return info != nullptr && info->no != 0 ? info : nullptr;
}

} // namespace

Character* FigurePictures::makeFigure(ECharKind kind, int no, bool boss)
{
    // Record numbers start at 1, so 0 and negative numbers never reach the cache.
    if (no < 1)
        return nullptr;
    VleIF* vle = VleIF::getInstance();
    switch (kind) {
    case CharKindHero:
        if (const auto* hero = record(vle->getHeroInfo(no)))
            return Warrior::create(*hero, CharDirDown);
        break;
    case CharKindEnemy:
        if (const auto* enemy = record(vle->getEnemyInfo(no))) {
            // The flag matters for enemies only; heroes and town persons ignore it.
            if (boss)
                return EnemyBoss::create(*enemy, nullptr, engine::Vec2(), 0, 1);
            return EnemySmall::create(*enemy, engine::Vec2(), 0, 1);
        }
        break;
    case CharKindPeople:
        if (const auto* people = record(vle->getPeopleInfo(no)))
            return Navigator::create(*people, CharDirDown);
        break;
    }
    // Reached when the record is missing or the kind has no case above.
    return nullptr;
}

Character* FigurePictures::makePortrait(ECharKind kind, int no, bool boss)
{
    // The changes below apply to this new figure alone, and a null one is passed on untouched.
    Character* figure = makeFigure(kind, no, boss);
    if (figure != nullptr) {
        figure->stopAnime();
        figure->setUpdateZorder(false);
        figure->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return figure;
}

std::string FigurePictures::faceFileName(ECharKind kind, int no, int faceKind, bool boss)
{
    // A whole figure is built just to be asked for a name, which costs more than a table lookup;
    // avoid calling this every frame.
    const Character* figure = makeFigure(kind, no, boss);
    return figure != nullptr ? figure->getFaceFileName(static_cast<EFaceType>(faceKind)) : "";
}

std::string FigurePictures::bodyFileName(int heroNo)
{
    // The cast of a null figure gives null too, so one test covers a missing record and a figure
    // that is no Hero.
    const auto* hero = dynamic_cast<const Hero*>(makeFigure(CharKindHero, heroNo));
    return hero != nullptr ? hero->getBodyFileName() : "";
}

engine::Sprite* FigurePictures::makeItemPicture(EItemPicture kind, int no)
{
    if (no < 1)
        return nullptr;
    VleIF* vle = VleIF::getInstance();
    engine::Sprite* picture = nullptr;
    switch (kind) {
    case EItemPicture::Weapon:
        // Each case leaves the picture null when the record is missing, and the shared code at the
        // end handles that.
        if (const auto* weapon = record(vle->getWeaponInfo(no)))
            picture = Weapon::create(*weapon);
        break;
    case EItemPicture::Armor:
        if (const auto* armor = record(vle->getArmorInfo(no)))
            picture = Armor::create(*armor);
        break;
    case EItemPicture::Consum:
        if (const auto* consum = record(vle->getConsumInfo(no)))
            picture = Consum::create(*consum);
        break;
    case EItemPicture::Material:
        if (const auto* material = record(vle->getMaterialInfo(no)))
            picture = Material::create(*material);
        break;
    }
    if (picture != nullptr)
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return picture;
}

engine::Sprite* FigurePictures::makeSprite(const std::string& name)
{
    // An empty name, as faceFileName and bodyFileName return without a figure, gives null without
    // a search.
    return name.empty() ? nullptr : FlashConvert::makeSprite(name);
}
