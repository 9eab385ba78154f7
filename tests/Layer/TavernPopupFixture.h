#pragma once

// The tavern's deck strip, hero picker and hero list on a test screen, over a player of eight
// heroes (the own hero, four normal, one rental, two agree) and four decks, the first holding the
// first three heroes.

#include "Layer/PopupFixture.h"

#include "Layer/HeroGrid.h"
#include "System/HbdPlaydata.h"

#include "engine/Layout.h"
#include "engine/ScrollView.h"

class TavernPopupFixture : public PopupFixture {
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        pd->clrDataHero();
        const struct {
            const char* id;
            EHeroPosition position;
            int heroId;
        } heroes[] = {{"H1", HeroPositionUser, 1},    {"H2", HeroPositionNormal, 5},  {"H3", HeroPositionNormal, 26},
                      {"H4", HeroPositionNormal, 12}, {"H5", HeroPositionRental, 81}, {"H6", HeroPositionNormal, 15},
                      {"A1", HeroPositionAgree, 41},  {"A2", HeroPositionAgree, 55}};
        for (const auto& h : heroes) {
            SPlaydataHero hero;
            hero.trnHeroId = h.id;
            hero.position = h.position;
            hero.heroId = h.heroId;
            hero.lv = 1;
            pd->addDataHero(hero, false);
        }
        for (int deck = 0; deck < pd->getUnitNum(); ++deck)
            for (int slot = 0; slot < Playdata::kDeckSlots; ++slot)
                pd->setDataPartyHero(deck == 0 ? slot : -1, deck, slot);
        while (pd->getUnitNum() < 4)
            pd->addDataUnit({-1, -1, -1});
        pd->setDataUseParty(0);
    }

    // A hero's block in the grid of the popup's window.
    static engine::Node* block(engine::Node* popup, int windowTag, int heroIndex)
    {
        engine::Node* window = popup != nullptr ? popup->getChildByTag(windowTag) : nullptr;
        engine::ScrollView* view = velorin::HeroGrid::viewOf(window);
        return view != nullptr ? view->getChildByTag(heroIndex) : nullptr;
    }
};
