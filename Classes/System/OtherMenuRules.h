#pragma once

// The rules of the other menu that need no node: which characters a picture book holds and
// which of them the player knows, how its grid is laid out, which way a book switch slides, and
// what kind of row a staff-credit entry makes.

class Playdata;

namespace velorinengine {
struct SCreditInfo;
struct SSettingInfo;
} // namespace velorinengine

enum EBookKind { BookHero = 1001, BookEnemy = 1002, BookBoss = 1003 };

// Blocks of the book: the settings' maximum number (0 without settings).
int bookCount(const velorinengine::SSettingInfo* settings, int book);
// The master-data number of block i: hero i, enemy 1000 + i, boss i.
int bookCharacterNo(int book, int block);
// Whether the player owns the hero or has met the enemy of block i.
bool bookKnown(const Playdata& playdata, int book, int block);
// Grid rows of five blocks.
int bookRows(int count);
// The book after this one in the ring heroes, enemies, bosses.
int nextBook(int book);
// Where a book's window slides in from when the player comes from `from`: from the left (-640)
// when coming back from the book after it, else from the right (+640).
int bookSlideOffset(int book, int from);

enum ECreditRow { CreditRowSpacer, CreditRowHeading, CreditRowPerson };
ECreditRow creditRowKind(const velorinengine::SCreditInfo& credit);
float creditRowHeight(ECreditRow kind);
