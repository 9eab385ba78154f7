#pragma once

#include "engine/Node.h"
#include "engine/Vector.h"

namespace engine {

class RichElement;

// A widget of text runs in mixed colours and sizes. Headless it keeps its elements in order
// and counts the rows they would take: the runs flow one after the other, wrapping at the
// box's width between any two characters and at "\n", each character measured by the
// TextMetrics model at its run's size; a row is as high as 1.2 x its largest size.
//
// Size: by default the content size follows the rows (widest row x total height); after
// ignoreContentAdaptWithSize(false) the content size is the box the caller sets and the rows
// wrap at its width. The anchor starts at the centre.
class RichText : public Node {
public:
    static RichText* create();
    bool init() override;

    void pushBackElement(RichElement* element);
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return m_Elements; }

    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_IgnoreSize; }
    void setContentSize(const Size& size) override;

    void setTouchEnabled(bool enabled) { m_TouchEnabled = enabled; }
    bool isTouchEnabled() const { return m_TouchEnabled; }

    // Lays the elements out now (also done on every change).
    void formatText();
    int getRenderedRowCount() const { return m_RowCount; }

    RichText() = default;

private:
    Vector<RichElement*> m_Elements;
    bool m_IgnoreSize = true;
    bool m_TouchEnabled = false;
    Size m_Box;
    int m_RowCount = 0;
};

} // namespace engine
