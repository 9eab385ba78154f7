// Other menu: the hero, enemy and boss picture books (sequences 3 to 5), their grids of known
// and unknown blocks, the detail popups and the book switch.

#include "Scene/HbdSceneOther.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/OtherMenuRules.h"
#include "System/ScrollBar.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

// Runs three picture books through one set of functions, driven by a table that ties each kind to
// its sequence, node tags and texts. seqBook opens the first list, and the end of the slide-in
// makes it ListShown, the one step that accepts a block, the switch button or a choice. A tapped
// block leaves its number in m_SelectedEntry and asks for the detail, which the next seqBook pass
// opens; closing it returns to ListShown. A switch slides the old list off and opens the new one
// directly, so both windows exist for a while under different tags.
struct Book {
    int kind;
    int sequence;
    int window;
    int detail;
    const char* title;
    const char* talk;
};

// Every row needs its own window tag: during a switch two lists are on the scene together and are
// told apart only by it.
const Book kBooks[] = {
    {BookHero, SceneOther::SeqHeroBook, SceneOther::kHeroBookWindow, SceneOther::kHeroDetail, "title_hero_book",
     "comment_etc_navi_book_hero"},
    {BookEnemy, SceneOther::SeqEnemyBook, SceneOther::kEnemyBookWindow, SceneOther::kEnemyDetail, "title_enemy_book",
     "comment_etc_navi_book_enemy"},
    {BookBoss, SceneOther::SeqBossBook, SceneOther::kBossBookWindow, SceneOther::kBossDetail, "title_boss_book",
     "comment_etc_navi_book_boss"},
};

// Returns a pointer into the static table, valid for the whole run, or null for an unknown kind.
const Book* bookOfKind(int kind)
{
    for (const Book& book : kBooks)
        if (book.kind == kind)
            return &book;
    return nullptr;
}

// Null for a sequence that is not a book, such as the scene change after a footer tab. Callbacks
// that may arrive late rely on this to do nothing.
const Book* bookOfSequence(int sequence)
{
    for (const Book& book : kBooks)
        if (book.sequence == sequence)
            return &book;
    return nullptr;
}

} // namespace

void SceneOther::seqBook()
{
    const Book* book = bookOfSequence(m_Sequence);
    if (book == nullptr)
        return;
    switch (m_SeqStep) {
    // Holds for one pass. From the menu the list is then opened in ListOpening; after a switch it
    // is already sliding in, and the end of the slide leads to ListShown.
    case ListOpen: m_SeqStep = ListOpening; break;
    case ListOpening:
        // Only the menu entry comes here with the counter at 0; a switch opens its list itself.
        if (m_SeqFrame == 0) {
            // The hero book can be named outright, as it is the only book the menu offers.
            showBookList(BookHero, BookHero);
            ++m_SeqFrame;
        }
        break;
    case DetailAsked:
        showBookDetail(book->kind);
        m_SeqStep = DetailShown;
        break;
    default: break;
    }
}

void SceneOther::changeToHeroBookCb(engine::Ref*)
{
    m_Sequence = SeqHeroBook;
    m_SeqStep = ListOpen;
    showBookList(BookHero, BookHero);
}

void SceneOther::changeToEnemyBookCb(engine::Ref*)
{
    m_Sequence = SeqEnemyBook;
    m_SeqStep = ListOpen;
    showBookList(BookEnemy, BookEnemy);
}

void SceneOther::showBookList(int kind, int from)
{
    const Book* book = bookOfKind(kind);
    if (book == nullptr)
        return;
    engine::Node* window = CmUtil::makeCmWindowL(
        this, book->window, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    if (window == nullptr)
        return;
    // Released again by backButtonCb or chooseBook before the window leaves.
    CmUtil::touchEnableThisOnly(window);
    SSwfLayout switcher =
        swfLayout("etc_button_dexcng", 430, 795, 77, 0, [this](engine::Ref* s) { bookSelectWindowCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&switcher, 1, window, 500, true);
    setWindowTitle(window, book->title);
    if (kind == BookHero) {
        addPicBlock(book->window, kind);
        addTalkDailog(book->talk);
    } else {
        addTalkDailog(book->talk);
        addPicBlock(book->window, kind);
    }
    // Hero to hero stands for opening from the menu, because chooseBook never passes two equal
    // kinds. Hero to enemy or enemy to hero gives false, and the menu, already out, is not moved a
    // second time.
    const bool fromMenu = kind == BookHero && from == BookHero;
    // The callback belongs to this book's sequence, so it has no effect if a footer tab has taken
    // over before the slide ends.
    slideIn(window, nextStepWhileIn(book->sequence), bookSlideOffset(kind, from), fromMenu);
}

void SceneOther::addPicBlock(int windowTag, int kind)
{
    // The window is found by its tag, so it has to be on the scene before the blocks are added.
    engine::Node* window = getChildByTag(windowTag);
    if (window == nullptr)
        return;
    // Known and unknown blocks are laid out on the size of the dark picture; 100 by 100 is used
    // when it cannot be loaded.
    const engine::Size cell = [] {
        engine::Sprite* picture = CmUtil::getSprite("commn_black_bg_00.png");
        return picture != nullptr ? picture->getContentSize() : engine::Size(100, 100);
    }();
    const float rowPitch = cell.height + 18;
    const float columnPitch = cell.width + 16;
    const int count = bookCount(velorinengine::VleIF::getInstance()->getSettingInfo(), kind);
    const engine::Size size = window->getContentSize();
    const float viewHeight = size.height - 200;
    const float innerHeight = static_cast<float>(bookRows(count)) * rowPitch;

    engine::ScrollView* view = engine::ScrollView::create();
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setTouchEnabled(true);
    view->setBounceEnabled(true);
    view->setContentSize(engine::Size(size.width, viewHeight));
    view->setPosition(engine::Vec2(0, 100));
    view->setInnerContainerSize(engine::Size(size.width, innerHeight));
    // The bar is looked up at each event: it is added after the view, and a list that fits has
    // none.
    view->addEventListener([this, windowTag](engine::Ref* sender, engine::ScrollView::EventType) {
        engine::Node* shown = getChildByTag(windowTag);
        auto* bar = shown != nullptr ? dynamic_cast<ScrollBar*>(shown->getChildByTag(kScrollBar)) : nullptr;
        if (bar != nullptr)
            bar->updateBar(dynamic_cast<engine::ScrollView*>(sender));
    });
    window->addChild(view, 0, kBookScrollView);
    if (innerHeight > viewHeight) {
        ScrollBar* bar = ScrollBar::create(viewHeight, innerHeight, engine::Vec2(size.width - 23, 100), -1);
        window->addChild(bar, 0, kScrollBar);
    }

    float top = static_cast<float>(static_cast<int>(innerHeight));
    // Positions count from the bottom, so a short list has to start at the view's upper edge or it
    // would hang too low. With cells of 100 the row pitch is 118: three rows take 354, and in a
    // view of 800 top becomes 800.
    if (top < viewHeight)
        top = viewHeight;
    const Playdata* pd = Playdata::getInstance();
    const CmUtil::TouchCallback touched = [this](engine::Ref* sender, engine::Widget::TouchEventType type) {
        touchTableToIndexCb(sender, type);
    };
    // Entries count from 1, five to a row. With cells of 100, entry 7 falls in column 1 of row 1:
    // its centre lies at x 50 + 20 + 116 = 186 and at y top - 118 - 50.
    for (int i = 1; i <= count; ++i) {
        const int column = (i - 1) % 5;
        const int row = (i - 1) / 5;
        const float y = top - static_cast<float>(row) * rowPitch;
        const engine::Vec2 centre(cell.width / 2 + 20 + static_cast<float>(column) * columnPitch, y - cell.height / 2);
        // The block gets the character number, while the label below shows the position in the
        // book; the two need not be equal.
        const int no = bookCharacterNo(kind, i);
        if (bookKnown(*pd, kind, i)) {
            switch (kind) {
            case BookHero: CmUtil::makeHeroBookBlockButton(this, view, centre, no, no, touched); break;
            case BookEnemy: CmUtil::makeEnemyBookBlockButton(this, view, centre, no, no, touched); break;
            default: CmUtil::makeBossBookBlockButton(this, view, centre, no, no, touched); break;
            }
        } else if (engine::Sprite* dark = CmUtil::getSprite("commn_black_bg_00.png")) {
            // An unknown entry is a plain sprite without a touch callback, so no detail can be
            // asked for it.
            dark->setPosition(centre);
            view->addChild(dark);
            if (engine::Sprite* unknown = CmUtil::getSprite("commn_unknown_bg.png")) {
                unknown->setPosition(dark->getContentSize().width / 2, dark->getContentSize().height / 2);
                dark->addChild(unknown);
            }
        }
        engine::Label* label = engine::Label::createWithSystemFont("No." + std::to_string(i), CmUtil::kFont, 24);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Measured from the cell's upper edge: six sevenths down, about 86 in a cell of 100.
        label->setPosition(centre.x, y - cell.height / 7 * 6);
        label->enableShadow(engine::Color4B::BLACK, engine::Size(2, -2), 0);
        view->addChild(label);
    }
}

void SceneOther::touchTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* block = dynamic_cast<engine::Node*>(sender);
    if (block == nullptr)
        return;
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN: block->setScale(1.05f); break;
    case engine::Widget::TouchEventType::ENDED:
        KPLOG("touchButton = %d   event = %d\n", block->getTag(), static_cast<int>(type));
        // The block's tag is the number that the detail functions look up, so blocks must be
        // tagged with the character number and not with their place in the grid.
        m_SelectedEntry = block->getTag();
        // Only the shown list takes a detail: not while one opens or is shown.
        if (bookOfSequence(m_Sequence) != nullptr && m_SeqStep == ListShown)
            m_SeqStep = DetailAsked;
        // Takes back the enlargement from BEGAN; CANCELED does the same, so a finger dragged off
        // leaves no block enlarged.
        block->setScale(1.0f);
        break;
    case engine::Widget::TouchEventType::CANCELED:
        KPLOG("touchButton = %d   event = %d\n", block->getTag(), static_cast<int>(type));
        block->setScale(1.0f);
        break;
    default: break;
    }
}

void SceneOther::showBookDetail(int kind)
{
    playSe(SoundSeDecide);
    const CmUtil::ButtonCallback back = [this](engine::Ref* sender) { detailRetButtonCb(sender); };
    // The enemy and boss popups come complete from CmUtil. Only the hero popup is a general one
    // that gets its title and rows below.
    if (kind == BookEnemy) {
        CmUtil::enemyBookDetailWindow(this, m_SelectedEntry, back, 0);
        return;
    }
    if (kind == BookBoss) {
        CmUtil::bossBookDetailWindow(this, m_SelectedEntry, back, 0);
        return;
    }
    engine::Node* popup =
        CmUtil::commnBaseHeroDetailWindow(this, m_SelectedEntry, kHeroDetail, kHeroBookWindow, back, 0);
    if (popup == nullptr)
        return;
    // The general title bar is replaced by the book's own under the same tag, so the lookup below
    // finds the new one.
    popup->removeChildByTag(kTitleBar);
    SSwfLayout bar = swfLayout("etc_titlebg_00", 25, 212, 63, kTitleBar);
    FlashConvert::getInstance()->addSwfLayoutPut(&bar, 1, popup);
    if (engine::Node* title = popup->getChildByTag(kTitleBar)) {
        engine::Label* label =
            WindowLabels::addLabel(title, WindowLabels::localized("title_hero_book_detail"), 25,
                                   engine::Vec2(0.5f, 0.5f), engine::Vec2(130, title->getContentSize().height / 2));
        label->setTextColor(engine::Color4B::BLACK);
    }
    const velorinengine::SHeroInfo* hero = velorinengine::VleIF::getInstance()->getHeroInfo(m_SelectedEntry);
    // Without hero data the popup stays open with its title but without the rows and the summary.
    if (hero == nullptr)
        return;
    const engine::Size size = popup->getContentSize();
    const float cx = size.width / 2;
    // The rows hang from the popup's upper edge, 30 apart. At a height of 800 they lie at 550, 520
    // and 490, and the summary starts at 410 and runs downwards.
    const float y0 = size.height - 250;
    const engine::Vec2 left(0.0f, 0.5f);
    const struct {
        std::string caption;
        std::string value;
        float y;
    } rows[] = {
        {"No.", ": " + std::to_string(m_SelectedEntry), y0},
        {WindowLabels::localized("word_class"), ": " + CmUtil::getStrHeroClass(hero->classNo), y0 - 30},
        {WindowLabels::localized("word_type"), ": " + CmUtil::getStrHeroType(hero->typeNo), y0 - 60},
    };
    for (const auto& row : rows) {
        // Captions start 88 left of the middle and values at the middle, so the colons stand in
        // one column.
        WindowLabels::addLabel(popup, row.caption, 25, left, engine::Vec2(cx - 88, row.y));
        WindowLabels::addLabel(popup, row.value, 25, left, engine::Vec2(cx, row.y));
    }
    engine::Label* summary = WindowLabels::addLabel(popup, WindowLabels::localized(hero->summary), 25,
                                                    engine::Vec2(0.5f, 1.0f), engine::Vec2(cx, y0 - 140));
    summary->setHorizontalAlignment(engine::TextHAlignment::CENTER);
}

void SceneOther::detailRetButtonCb(engine::Ref* sender)
{
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeCancel);
    // The sound has played by now, but a second tap during the closing finds the step at -1 and
    // ends here.
    if (m_SeqStep != DetailShown)
        return;
    // The credits use this callback too: their tags are the default, replaced when the sequence is
    // a book. In any other sequence nothing is closed.
    int popupTag = kCreditDetail;
    int listTag = kCreditWindow;
    if (const Book* book = bookOfSequence(m_Sequence)) {
        popupTag = book->detail;
        listTag = book->window;
    } else if (m_Sequence != SeqCredit) {
        return;
    }
    engine::Node* popup = getChildByTag(popupTag);
    if (popup == nullptr)
        return;
    // Closing: no second close, no new detail until the list is back.
    m_SeqStep = -1;
    const int sequence = m_Sequence;
    CmUtil::runClosePopupWindowAction(
        popup,
        [this, popupTag, sequence] {
            removeChildByTag(popupTag);
            // The popup is removed in any case, but the step is given back only in the same
            // sequence. If a footer tab has started the scene change, ListShown would overwrite
            // the step of that change.
            if (m_Sequence == sequence)
                m_SeqStep = ListShown;
        },
        [this, listTag] {
            if (engine::Node* list = getChildByTag(listTag))
                list->removeChildByTag(CmUtil::kGrayoutTag);
        });
}

void SceneOther::bookSelectWindowCb(engine::Ref*)
{
    playSe(SoundSeDecide);
    const Book* book = bookOfSequence(m_Sequence);
    engine::Node* window = book != nullptr ? getChildByTag(book->window) : nullptr;
    // No popup while a list slides or a detail is open, and no second one over the first.
    if (window == nullptr || m_SeqStep != ListShown || window->getChildByTag(kBookSwitchPopup) != nullptr)
        return;
    engine::Sprite* popup = CmUtil::getSprite("commn_window_10.png");
    if (popup == nullptr)
        return;
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(517, 200);
    // A child of the book window, not of the scene, so it moves and disappears together with the
    // book when another one is chosen.
    window->addChild(popup, 1000, kBookSwitchPopup);
    SSwfLayout choices[] = {
        swfLayout("commn_button_sort08", 452, 810, 40, 0,
                  [this, popup](engine::Ref* s) { chooseBook(s, BookHero, popup); }),
        swfLayout("commn_button_sort10", 452, 910, 40, 0,
                  [this, popup](engine::Ref* s) { chooseBook(s, BookEnemy, popup); }),
        swfLayout("commn_button_sort09", 452, 1010, 40, 0,
                  [this, popup](engine::Ref* s) { chooseBook(s, BookBoss, popup); }),
    };
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(choices, 3, popup, 100, true);
    CmUtil::runOpenPopupWindowAction(popup, nullptr, nullptr);
    CmUtil::touchEnableThisOnly(popup);
}

void SceneOther::chooseBook(engine::Ref* sender, int kind, engine::Node* popup)
{
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    if (kind == BookHero)
        addTalkDailog("comment_other_pic_book_msg");
    // Taken before m_Sequence changes. It points into the static table, so it still names the old
    // book in the last line, where the slide offset needs it.
    const Book* current = bookOfSequence(m_Sequence);
    const Book* chosen = bookOfKind(kind);
    if (current == nullptr || chosen == nullptr || m_SeqStep != ListShown)
        return;
    // Choosing the book already shown closes just the popup; the list keeps its step and stays
    // usable.
    if (current->kind == kind) {
        CmUtil::runClosePopupWindowAction(popup, [popup] { popup->removeFromParentAndCleanup(true); });
        return;
    }
    engine::Node* window = getChildByTag(current->window);
    if (window != nullptr) {
        CmUtil::touchEnableThisOnlyRelease(window);
        // The tag is copied for the callback, which runs after this function has returned and
        // m_Sequence already names the new book.
        const int tag = current->window;
        const auto remove = [this, tag] { closeWindowCb(nullptr, this, tag); };
        // The old list leaves one way when the chosen book is the next in order and the other way
        // when it is not; both ends remove the window.
        if (nextBook(current->kind) == kind)
            CmUtil::runSideOutWindowAction(window, remove);
        else
            CmUtil::runSideInReverseWindowAction(window, remove);
    }
    // The frame counter keeps its value, so the sequence's first frame opens no second list.
    m_Sequence = chosen->sequence;
    // Set before the list is opened, so that the slide-in callback finds the chosen book's
    // sequence and the steps run from ListOpen to ListShown again.
    m_SeqStep = ListOpen;
    showBookList(kind, current->kind);
}

} // namespace velorin
