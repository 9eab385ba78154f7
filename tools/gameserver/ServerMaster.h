#pragma once

// The master data as the server reads it (the sample content's XML documents in a folder), for
// the figures a real server computes itself: recipes and synthesis costs, material sell prices,
// consumable prices, hero sale prices and the shop's gem prices. Documents are read once and kept; a missing
// document or value is 0 (a missing recipe is an empty line). Callers hold the server's lock.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gameserver {

class ServerMaster {
public:
    struct Synthesis {
        int gold = 0;
        std::vector<std::pair<int, int>> materials; // number, count, in list order
    };
    struct Price {
        int kind = 0; // 2 gold, 3 gems; 0 no price
        int price = 0;
    };
    struct Settings {
        int exStockHero = 0;
        int exStockMaterial = 0;
        int recoverStaminaGems = 0;
        int recoverStaminaGold = 0;
        int exchangeOneCharge = 0;
        std::vector<int> heroSellBase; // by rarity, from 1
    };

    // Empty folder: no master data (every figure 0).
    explicit ServerMaster(std::string folder = {});
    ~ServerMaster();
    ServerMaster(ServerMaster&&) noexcept;
    ServerMaster& operator=(ServerMaster&&) noexcept;

    bool loaded() const { return !m_Folder.empty(); }
    // The weapon (first) and armour a hero of the number comes with.
    std::pair<int, int> startingEquipment(int heroId);
    // The hero's weapon (kind 0) or armour (kind 1) recipe line.
    std::vector<int> recipeLine(int heroId, int kind);
    Synthesis synthesis(int kind, int itemNo);
    int materialSellPrice(int no);
    Price consumablePrice(int no);
    // The gold a hero of the number and level sells for: 0 when the master data gives none.
    int heroSalePrice(int heroId, int lv);
    const Settings& settings();

private:
    struct Doc;
    Doc* doc(const std::string& relativePath);
    Doc* heroDoc(int heroId);

    std::string m_Folder;
    std::map<std::string, std::unique_ptr<Doc>> m_Docs;
    std::unique_ptr<Settings> m_Settings;
};

} // namespace gameserver
