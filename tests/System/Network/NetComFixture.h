#pragma once

// The API client against the local game server in this process, over a loopback socket: a fresh
// desktop activity (device id, files), a fresh player state with its save bytes in memory, a
// server clock ticked by hand and synchronous delivery, so one drain delivers each answer.

#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/Network/NetTimeSource.h"

#include "Platform/AndroidJni.h"
#include "Platform/PifPost.h"
#include "activity/DesktopActivity.h"
#include "activity/Env.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "gameserver/GameServer.h"
#include "support/FreshState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class NetComFixture : public testing_support::FreshStateTest {
protected:
    virtual gameserver::GameServer::Options serverOptions() { return {}; }

    void SetUp() override
    {
        FreshStateTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Root = std::filesystem::temp_directory_path() / ("netcom-" + std::string(info->test_suite_name()) + "-" +
                                                           info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        engine::FileUtils::shared().setWritablePath(m_Root.string() + "/");
        m_Activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass, .appVersion = "1.0.0"});
        AndroidJni::registerNatives();

        NetTime::setManualTicking(true);
        Playdata::setSaveStorage(
            [this](const char* data, size_t length) {
                m_Saved.assign(data, data + length);
                return true;
            },
            [this](std::vector<char>& bytes) {
                bytes = m_Saved;
                return !m_Saved.empty();
            });

        m_Server = std::make_unique<gameserver::GameServer>(serverOptions());
        ASSERT_TRUE(m_Server->start());
        net = NetCom::getInstance();
        net->setServerUrl(m_Server->baseUrl());
        engine::HttpClient::getInstance()->setSynchronousDelivery(true);
        engine::HttpClient::getInstance()->setTotalTimeoutMs(5000);
        pd = Playdata::getInstance();
    }

    void TearDown() override
    {
        NetCom::deleteInstance(); // also ends the HTTP client, before the server goes
        m_Server.reset();
        m_Activity.reset();
        FreshStateTest::TearDown();
        std::filesystem::remove_all(m_Root);
    }

    // Drains until nothing is in flight; false when it did not end within the cap.
    bool pump(int maxDrains = 50)
    {
        for (int i = 0; i < maxDrains && net->getIsNetProcess(); ++i)
            engine::MainQueue::shared().drain();
        return !net->getIsNetProcess();
    }

    // Registers this device and logs in; the token is the server's.
    void logIn()
    {
        ASSERT_TRUE(net->tryUserLogin());
        ASSERT_TRUE(pump());
        ASSERT_TRUE(net->getIsNetResult());
        ASSERT_TRUE(net->hasToken());
        m_Server->clearRequests();
    }

    // Everything the player state holds that an answer could change, as one text.
    std::string playdataSnapshot() const
    {
        std::ostringstream out;
        const SPlaydataUser& u = pd->getUserInfo();
        out << pd->getUserID() << '|' << pd->getUserCode() << '|' << u.name << '|' << pd->getMyHeroID() << '|'
            << pd->getInviteCode() << '|' << u.level << '|' << u.totalExp << '|' << u.nextExp << '|' << u.gold << '|'
            << u.charge << '|' << u.stockHeroEx << '|' << u.stockMaterialEx << '|' << u.uuid << '|'
            << pd->getDataUseParty() << '|' << pd->getNewInfoNotice() << pd->getNewInfoGift()
            << pd->getNewInfoRentalHero() << '|' << pd->getQuestClearNum(1) << "\nheroes:";
        for (const auto& h : const_cast<Playdata*>(pd)->getDataHero())
            out << h.trnHeroId << ',' << h.position << ',' << h.heroId << ',' << h.lv << ',' << h.exp << ','
                << h.rentalEndDate << ';';
        out << "\ndecks:";
        for (const auto& deck : pd->getDecks())
            for (int slot : deck)
                out << slot << ',';
        out << "\nmaterials:";
        for (const auto& [id, count] : pd->getItemMaterial())
            out << id << '=' << count << ',';
        out << "\nconsumes:";
        for (const auto& [id, count] : pd->getItemConsum())
            out << id << '=' << count << ',';
        out << "\ntutorial:";
        for (int id : pd->getCompTutorialList())
            out << id << ',';
        return out.str();
    }

    NetCom* net = nullptr;
    Playdata* pd = nullptr;
    std::unique_ptr<gameserver::GameServer> m_Server;
    std::unique_ptr<activity::DesktopActivity> m_Activity;
    std::filesystem::path m_Root;
    std::vector<char> m_Saved;
};
