#include "Tutorial/Layer/HbdLayerTutoSynthesis.h"

namespace velorin {

namespace {

constexpr int kTag = 600004;
constexpr int kLessonMaterial = 8;
constexpr int kLessonOre = 1004;

} // namespace

SSynthesisCost tutorialSynthesisCost(const SPlaydataHero& hero, int kind)
{
    SSynthesisCost cost = synthesisCostOf(hero, kind);
    if (kind != SynthItemWeapon)
        return cost;
    cost.gold = LayerTutoSynthesis::kWeaponGold;
    // The slots of the next weapon's list: material 8 first, 1004 in every later one.
    const size_t slots = cost.materials.empty() ? 2 : cost.materials.size();
    cost.materials.clear();
    cost.materials.emplace_back(kLessonMaterial, 1);
    if (slots > 1)
        cost.materials.emplace_back(kLessonOre, 5);
    return cost;
}

LayerTutoSynthesis* LayerTutoSynthesis::create(int heroIndex)
{
    auto* layer = new LayerTutoSynthesis();
    if (!layer->initTuto(heroIndex)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerTutoSynthesis::initTuto(int heroIndex)
{
    SSynthesisOptions options;
    options.cost = tutorialSynthesisCost;
    options.writeEquipment = false;
    options.alwaysOfferPowerUp = true;
    options.askUntilYes = true;
    options.checkWindowAlone = true;
    options.closeWithMessage = true;
    options.materialDetailTag = kMaterialDetailTag;
    // The popup owns its options, so the state it writes lives as long as the reports come.
    options.onProgress = [this](int progress) { m_TutoState = progress; };
    return init(
        heroIndex, [this](ESynthItemKind) { startSynthesis(); }, nullptr, nullptr, kTag, options);
}

} // namespace velorin
