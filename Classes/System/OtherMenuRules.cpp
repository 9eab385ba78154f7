/*
 * Works out sizes, numbers and order for the book and credits menus from the arguments alone,
 * keeping no state.
 */
#include "System/OtherMenuRules.h"

#include "System/HbdPlaydata.h"
#include "VelorinEngine/VleWorldInfo.h"

int bookCount(const velorinengine::SSettingInfo* settings, int book)
{
    if (settings == nullptr)
        return 0;
    switch (book) {
    case BookHero: return settings->heroMaxNo;
    case BookEnemy: return settings->enemyMaxNo;
    case BookBoss: return settings->bossMaxNo;
    default: return 0;
    }
}

int bookCharacterNo(int book, int block)
{
    // Enemy block 7 is character 1007; the other books use the block number itself.
    return book == BookEnemy ? 1000 + block : block;
}

bool bookKnown(const Playdata& playdata, int book, int block)
{
    const int no = bookCharacterNo(book, block);
    return book == BookHero ? playdata.isGetHero(no) : playdata.isGetEnemy(no);
}

int bookRows(int count)
{
    // Five entries to a row, rounded up: 11 entries give 15 / 5 = 3 rows.
    return count > 0 ? (count + 4) / 5 : 0;
}

int nextBook(int book)
{
    switch (book) {
    case BookHero: return BookEnemy;
    case BookEnemy: return BookBoss;
    default: return BookHero;
    }
}

int bookSlideOffset(int book, int from)
{
    // Negative when book follows from in the cycle, positive for any other step.
    return from == nextBook(book) ? -640 : 640;
}

ECreditRow creditRowKind(const velorinengine::SCreditInfo& credit)
{
    if (credit.space)
        return CreditRowSpacer;
    // A single space marks a person row; an empty company still makes a heading.
    return credit.company != " " ? CreditRowHeading : CreditRowPerson;
}

float creditRowHeight(ECreditRow kind)
{
    switch (kind) {
    case CreditRowSpacer: return 20;
    case CreditRowHeading: return 40;
    default: return 102;
    }
}
