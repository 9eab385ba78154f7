#pragma once

// The screens at the end of a quest against the local game server: the home and quest-selection
// player, the packages' texts, the store stand-in's gem products, and reads of what the server
// saw and holds.

#include "Scene/HomeMissionFixture.h"

#include "System/GemProducts.h"
#include "Utility/archive/AtcPassword.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

class QuestEndFixture : public HomeMissionFixture {
protected:
    void SetUp() override
    {
        HomeMissionFixture::SetUp();
        // The text tables of the packages are archives.
        Localization::setCipher(atcConfiguredPassword(), "vle");
        Localization::deleteInstance();
        gemtest::addProducts(m_Activity->store());
        // The purchase sound besides the common ones.
        std::ofstream(m_Root / "Sound" / Sound::getSeFileName(static_cast<ESoundSe>(7))) << "ogg";
        engine::FileUtils::shared().noteFilesChanged();
    }

    // The same gold and gems held here and on the server.
    void setMoney(int gold, int gems)
    {
        pd->setValGold(static_cast<unsigned>(gold));
        pd->setValCharge(static_cast<unsigned>(gems));
        m_Server->withState([gold, gems, this](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            users.at(pd->getUserUUID()).mileage = gold;
            users.at(pd->getUserUUID()).gem = gems;
        });
    }
};
