/*
 * Holds the popup's modes as constant data and looks them up, so the popup can follow a row's
 * fields instead of branching on the mode. A row names its buttons, its question and the callback
 * positions they lead to, and the button constants are copied into the rows that use them. A new
 * mode therefore needs an enum value and a row here. The initializers are positional, so the order
 * of the struct fields must not change without changing the rows.
 */
#include "Layer/HbdLayerHeroDetailKind.h"

#include "Utility/kputil/Util.h"

namespace velorin {

namespace {

constexpr const char* kHeroTitle = "title_hero_detail";
constexpr const char* kRentalTitle = "title_rental_detail";
constexpr const char* kFriendTitle = "title_friend_detail";
constexpr const char* kEditPicture = "edit_titlebg_00.png";
constexpr const char* kHomePicture = "home_titlebg_00.png";
constexpr const char* kQuestPicture = "quest_titlebg_00.png";

using Back = EHeroDetailBack;
using Content = EHeroDetailContent;
using Ask = EHeroDetailAsk;

// Its picture is null, which makes buildActionButtons skip the place.
constexpr SHeroDetailButton kNone{};
// The press calls callback 1 and also opens the question, whose answers in the select-hero row
// lead to 2 for yes and 3 for no.
constexpr SHeroDetailButton kDecide{"commn_button_decide", 245, 795, 0, 1, true};
// Callback -1 means that the press alone tells the opener nothing; it only opens the question, and
// a yes calls callback 1.
constexpr SHeroDetailButton kRental{"home_button_rental", 245, 795, 0, -1, true};
constexpr SHeroDetailButton kRentalTutorial{"home_button_rental", 245, 795, 0, -1, true, false, true};
// Refuse and accept call 1 and 2 directly, with no question in between.
constexpr SHeroDetailButton kRefuse{"edit_button_addfr_no", 140, 780, 0, 1};
constexpr SHeroDetailButton kAccept{"edit_button_addfr_yes", 346, 780, 0, 2};
// The one widget button: x is unused because it is centred in the window, and y = 50 is measured
// within the window.
constexpr SHeroDetailButton kRelease{"edit_button_frienddel", 0, 50, 0, 1, false, true};
constexpr SHeroDetailButton kPowerUp{"custom_button_powerup", 243, 800, 1, 1, true};

// kind, title key, title picture, sheet, back, content, buttons, question (when, yes, no,
// again on no, z), modal, party icons.
// clang-format off
constexpr SHeroDetailKindInfo kKinds[] = {
    {HeroDetailKindSimple,         kHeroTitle,   kEditPicture,  "ui_edit",  Back::Standard,          Content::None,          {kNone, kNone},            Ask::Never,   -1, -1, false, 0, true,  true},
    {HeroDetailKindSelectHero,     kHeroTitle,   kQuestPicture, "ui_quest", Back::Standard,          Content::None,          {kDecide, kNone},          Ask::OnPress,  2,  3, false, 0, true,  true},
    {HeroDetailKindRental,         kRentalTitle, kHomePicture,  "ui_home",  Back::Plain,             Content::None,          {kRental, kNone},          Ask::OnPress,  1, -1, false, 0, true,  true},
    {HeroDetailKindRentalTutorial, kRentalTitle, kHomePicture,  "ui_home",  Back::PlainDisabled,     Content::None,          {kRentalTutorial, kNone},  Ask::OnPress,  1,  2, true,  0, true,  true},
    {HeroDetailKindRentalUse,      kRentalTitle, kEditPicture,  "ui_edit",  Back::Plain,             Content::None,          {kNone, kNone},            Ask::Never,   -1, -1, false, 0, false, true},
    {HeroDetailKindAgreementEx,    kRentalTitle, kHomePicture,  "ui_home",  Back::PlainWithBackFlag, Content::RemainingTime, {kNone, kNone},            Ask::AtOnce,   1,  2, false, 0, true,  true},
    {HeroDetailKindAgreementRel,   kRentalTitle, kEditPicture,  "ui_edit",  Back::Standard,          Content::SalePrice,     {kNone, kNone},            Ask::AtOnce,   1, -1, false, 0, true,  true},
    {HeroDetailKindFriend,         kFriendTitle, kQuestPicture, "ui_quest", Back::Standard,          Content::None,          {kNone, kNone},            Ask::Never,   -1, -1, false, 0, true,  false},
    {HeroDetailKindFriendReq,      kFriendTitle, kEditPicture,  "ui_edit",  Back::Standard,          Content::None,          {kRefuse, kAccept},        Ask::Never,   -1, -1, false, 0, true,  false},
    {HeroDetailKindFriendRel,      kFriendTitle, kEditPicture,  "ui_edit",  Back::Standard,          Content::None,          {kRelease, kNone},         Ask::Never,   -1, -1, false, 0, true,  false},
    {HeroDetailKindSynthesis,      kHeroTitle,   kEditPicture,  "ui_edit",  Back::Standard,          Content::None,          {kPowerUp, kNone},         Ask::OnPress,  2,  3, false, 1, true,  true},
    {HeroDetailKindEdit,           kHeroTitle,   kEditPicture,  "ui_edit",  Back::None,              Content::None,          {kNone, kNone},            Ask::AtOnce,   1,  0, false, 0, true,  true},
};
// clang-format on

} // namespace

// Rows are matched by their kind field, so their order does not matter. Values such as 0 or 13
// give null, which callers must check. The pointer refers to static data and stays valid for the
// whole run, so it may be kept.
const SHeroDetailKindInfo* heroDetailKindInfo(int kind)
{
    for (const SHeroDetailKindInfo& info : kKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

std::string heroDetailRemainingTime(long long now, long long endDate)
{
    // Only negative values give the dashes: -1 does, while 0 is already formatted as a time.
    if (now < 0)
        return "--:--:--";
    return Util::getInstance()->diffTimeFmt(static_cast<long>(now), static_cast<long>(endDate));
}

} // namespace velorin
