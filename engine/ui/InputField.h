#pragma once

#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"

#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

class EventSystem;

class Text;
class Image;

enum class ContentType { Standard, Password };

// A one-line text box. It takes the focus when pressed, shows a caret, and takes typed text (SDL text
// input through the event system) while focused. Setting the text from code notifies like typing does,
// when the text changes.
class InputField : public UIBehaviour<InputField, Selectable>,
                   public SelectHandler,
                   public DeselectHandler,
                   public TextInputHandler {
public:
    Text* textComponent = nullptr;
    Node* placeholder = nullptr;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0; // 0: none
    ControlEvent<InputField, std::string> OnValueChanged;
    ControlEvent<InputField, std::string> OnEndEdit;
    ControlEvent<InputField> OnSelect;
    ControlEvent<InputField> OnDeselect;

    [[nodiscard]] const std::string& text() const { return mText; }
    void setText(const std::string& text);
    [[nodiscard]] bool isFocused() const { return mFocused; }
    // Byte offset of the caret in the text.
    [[nodiscard]] std::size_t caretPosition() const { return mCaret; }
    // Takes or gives up the focus from code.
    void activate();
    void deactivate();
    // What the text label shows (bullets for passwords).
    [[nodiscard]] std::string displayText() const;

    void onSelect() override;
    void onDeselect() override;
    void onTextInput(const std::string& utf8) override;
    void onEditKey(EditKey key) override;
    void remapReferences(const CloneMap& map) override;

private:
    // The event system of this field's application, if it has a UI.
    [[nodiscard]] EventSystem* events() const;
    void start() override;
    void update() override;
    void refresh();
    void change(std::string text, std::size_t caret);

    std::string mText;
    std::size_t mCaret = 0;
    bool mFocused = false;
    Node* mCaretNode = nullptr;
};

} // namespace engine::ui
