/*
 * Creates autoreleased cells and describes a cell by its row index.
 */
#include "engine/TableViewCell.h"

#include <string>

namespace engine {

TableViewCell* TableViewCell::create()
{
    return createAutoreleased<TableViewCell>();
}

std::string TableViewCell::getDescription() const
{
    return "row=" + std::to_string(m_Idx);
}

} // namespace engine
