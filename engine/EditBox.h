#pragma once

#include "engine/Geometry.h"
#include "engine/Widget.h"

#include <string>

namespace engine {

class EditBox;
class Scale9Sprite;

// What the game hears from an edit box. Every operation has an empty default.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxReturn(EditBox*) = 0;
};

// A one-line text field over a nine-slice background. Headless there is no keyboard: a tap
// on the box starts editing (editBoxEditingDidBegin), and typing comes from type() (the input
// hook), which stands for a whole keyboard session: it begins editing unless a tap already
// did, replaces the text with what was typed, and reports editBoxTextChanged (once, with the
// text the box now holds), editBoxEditingDidEnd and editBoxReturn, in that order.
//
// What is kept of the typed text:
//   - NUMERIC: only the digits 0 to 9 (a numeric keyboard has nothing else); DECIMAL: digits
//     and the first '.'; PHONE_NUMBER: digits, '+', '*', '#', '-' and spaces; the other modes
//     keep everything but line breaks (the box has one line);
//   - a maximum length (characters, not bytes; 0 or below means none) cuts the rest.
// setText() is the game's own and reports nothing; it is cut to the maximum length as well.
// The delegate is not retained: whoever sets it clears it before going away.
class EditBox : public Widget {
public:
    enum class InputMode { ANY = 0, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };

    // The background may be null (an invisible box).
    static EditBox* create(const Size& size, Scale9Sprite* background);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);

    void setDelegate(EditBoxDelegate* delegate) { m_Delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_Delegate; }

    void setText(const std::string& text);
    const std::string& getText() const { return m_Text; }
    void setInputMode(InputMode mode) { m_InputMode = mode; }
    InputMode getInputMode() const { return m_InputMode; }
    void setInputFlag(InputFlag flag) { m_InputFlag = flag; }
    InputFlag getInputFlag() const { return m_InputFlag; }
    void setReturnType(KeyboardReturnType type) { m_ReturnType = type; }
    KeyboardReturnType getReturnType() const { return m_ReturnType; }
    void setMaxLength(int maxLength);
    int getMaxLength() const { return m_MaxLength; }

    void setFontName(const std::string& name) { m_FontName = name; }
    const std::string& getFontName() const { return m_FontName; }
    void setFontSize(int size) { m_FontSize = size; }
    int getFontSize() const { return m_FontSize; }
    void setFont(const std::string& name, int size);
    void setFontColor(const Color3B& color) { m_FontColor = color; }
    const Color3B& getFontColor() const { return m_FontColor; }
    void setPlaceHolder(const std::string& text) { m_PlaceHolder = text; }
    const std::string& getPlaceHolder() const { return m_PlaceHolder; }
    void setPlaceholderFontName(const std::string& name) { m_PlaceholderFontName = name; }
    const std::string& getPlaceholderFontName() const { return m_PlaceholderFontName; }
    void setPlaceholderFontSize(int size) { m_PlaceholderFontSize = size; }
    int getPlaceholderFontSize() const { return m_PlaceholderFontSize; }
    void setPlaceholderFont(const std::string& name, int size);
    void setPlaceholderFontColor(const Color3B& color) { m_PlaceholderFontColor = color; }
    const Color3B& getPlaceholderFontColor() const { return m_PlaceholderFontColor; }
    Scale9Sprite* getBackgroundSprite() const { return m_Background; }

    bool isEditing() const { return m_Editing; }
    // The keyboard session described above.
    void type(const std::string& text);
    // What typing `text` leaves in the box under the mode and the maximum length.
    std::string filterTyped(const std::string& text) const;

    void onTouchEnded(Touch* touch, Event* event) override;
    void onExit() override;
    std::string getDescription() const override;

    EditBox() = default;

private:
    void beginEditing();

    EditBoxDelegate* m_Delegate = nullptr;
    Scale9Sprite* m_Background = nullptr; // a child
    std::string m_Text;
    InputMode m_InputMode = InputMode::ANY;
    InputFlag m_InputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType m_ReturnType = KeyboardReturnType::DEFAULT;
    int m_MaxLength = 0;
    std::string m_FontName;
    int m_FontSize = 20;
    Color3B m_FontColor = Color3B::WHITE;
    std::string m_PlaceHolder;
    std::string m_PlaceholderFontName;
    int m_PlaceholderFontSize = 20;
    Color3B m_PlaceholderFontColor = Color3B::GRAY;
    bool m_Editing = false;
};

} // namespace engine
