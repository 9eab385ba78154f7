#pragma once

#include "engine/Node.h"

#include <sys/types.h>

namespace engine {

// A row of a table view: a plain node that knows its row (-1 while unused).
class TableViewCell : public Node {
public:
    static TableViewCell* create();

    ssize_t getIdx() const { return m_Idx; }
    void setIdx(ssize_t idx) { m_Idx = idx; }
    void reset() { m_Idx = -1; }

    std::string getDescription() const override;

    TableViewCell() = default;

private:
    ssize_t m_Idx = -1;
};

} // namespace engine
