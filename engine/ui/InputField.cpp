/*
 * Keeps a line of UTF-8 text with a caret at a byte offset and shows both through a text label and
 * a caret node. Edits made by setText(), onTextInput() and onEditKey() pass through change(), the
 * one place that writes mText and raises OnValueChanged. Focus starts in onSelect() and ends in
 * onDeselect(); typed input and keys are ignored outside it. refresh() updates the label and the
 * placeholder, while update() creates the caret node, blinks it and puts it in place.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace engine::ui {

namespace {
std::size_t codepointCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others gives the
        // number of code points; é as two bytes counts once.
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}
std::size_t prevBoundary(const std::string& s, std::size_t i) {
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            break;
        }
    }
    return i;
}
std::size_t nextBoundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) {
        return s.size();
    }
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        ++i;
    }
    return i;
}
} // namespace

void InputField::change(std::string text, std::size_t caret) {
    mCaret = std::min(caret, text.size());
    if (text == mText) {
        refresh();
        return;
    }
    mText = std::move(text);
    refresh();
    // Raised last, so a listener finds the new text, caret and label already in place. Setting the
    // same text moves the caret but raises nothing.
    OnValueChanged.raise(mText);
}

void InputField::setText(const std::string& text) {
    change(text, text.size());
}

std::string InputField::displayText() const {
    if (contentType != ContentType::Password) {
        return mText;
    }
    std::string out;
    for (std::size_t i = 0; i < codepointCount(mText); ++i) {
        out += "\u2022";
    }
    return out;
}

EventSystem* InputField::events() const {
    auto* ui = app().find<UISystem>();
    return ui != nullptr ? &ui->events() : nullptr;
}

void InputField::activate() {
    if (auto* es = events()) {
        es->setSelected(&node());
    } else {
        onSelect();
    }
}

void InputField::deactivate() {
    if (auto* es = events(); es != nullptr && es->selected() == &node()) {
        es->setSelected(nullptr);
    } else if (mFocused) {
        onDeselect();
    }
}

void InputField::onSelect() {
    if (!isInteractable() || mFocused) {
        return;
    }
    mFocused = true;
    mCaret = mText.size();
    refresh();
    OnSelect.raise();
}

void InputField::onDeselect() {
    // Interactability isn't tested here, so a field disabled while focused can still give up the
    // focus.
    if (!mFocused) {
        return;
    }
    mFocused = false;
    refresh();
    OnEndEdit.raise(mText);
    OnDeselect.raise();
}

void InputField::onTextInput(const std::string& utf8) {
    if (!mFocused || !isInteractable()) {
        return;
    }
    std::string add;
    for (char c : utf8) {
        // Control characters such as newline and tab are dropped, which keeps the text on one
        // line. The unsigned cast lets the bytes of multi-byte characters, 0x80 and up, pass the
        // test.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            add += c;
        }
    }
    if (characterLimit > 0) {
        std::size_t room = static_cast<std::size_t>(characterLimit);
        std::size_t have = codepointCount(mText);
        if (have >= room) {
            return;
        }
        std::size_t keep = 0;
        std::size_t n = 0;
        // With a limit of 5, text abc and input déf, two characters fit: keep goes to 1, then to 3
        // past the two-byte é. The early return above also keeps room - have from wrapping.
        while (keep < add.size() && n < room - have) {
            keep = nextBoundary(add, keep);
            ++n;
        }
        add.resize(keep);
    }
    std::string t = mText;
    t.insert(mCaret, add);
    change(t, mCaret + add.size());
}

void InputField::onEditKey(EditKey key) {
    if (!mFocused || !isInteractable()) {
        return;
    }
    std::string t = mText;
    switch (key) {
    case EditKey::Backspace:
        if (mCaret > 0) {
            std::size_t p = prevBoundary(t, mCaret);
            t.erase(p, mCaret - p);
            change(t, p);
        }
        break;
    case EditKey::Delete:
        if (mCaret < t.size()) {
            t.erase(mCaret, nextBoundary(t, mCaret) - mCaret);
            change(t, mCaret);
        }
        break;
    case EditKey::Left:
        mCaret = prevBoundary(t, mCaret);
        break;
    case EditKey::Right:
        mCaret = nextBoundary(t, mCaret);
        break;
    case EditKey::Home:
        mCaret = 0;
        break;
    case EditKey::End:
        mCaret = t.size();
        break;
    case EditKey::Enter:
    case EditKey::Escape:
        deactivate();
        break;
    }
    refresh();
}

void InputField::start() {
    refresh();
}

void InputField::refresh() {
    if (textComponent != nullptr) {
        textComponent->text = displayText();
    }
    if (placeholder != nullptr) {
        placeholder->setActive(mText.empty() && !mFocused);
    }
}

void InputField::update() {
    if (textComponent == nullptr) {
        return;
    }
    if (mCaretNode == nullptr && mFocused) {
        Node* parent = textComponent->node().parent() != nullptr ? textComponent->node().parent() : &node();
        mCaretNode = Node::create("Caret", parent);
        auto* rt = mCaretNode->addComponent<RectTransform>();
        auto* img = mCaretNode->addComponent<Image>();
        img->raycastTarget = false;
        img->color = textComponent->color;
        rt->setSizeDelta({2.0f, textComponent->fontSize * 1.2f});
    }
    if (mCaretNode == nullptr) {
        return;
    }
    // Blink twice a second while focused.
    bool visible = mFocused && std::fmod(Time::unscaledTime(), 1.0) < 0.5;
    mCaretNode->setActive(visible);
    if (!visible) {
        return;
    }
    std::size_t caretInShown = mCaret;
    if (contentType == ContentType::Password) {
        // The label shows bullets, so the offset is counted in them: after a leading é the caret
        // is at byte 2 in mText but at 3 in the label, as a bullet takes three UTF-8 bytes.
        caretInShown = codepointCount(mText.substr(0, mCaret)) * std::string("\u2022").size();
    }
    auto* textRt = textComponent->rectTransform();
    auto* rt = mCaretNode->getComponent<RectTransform>();
    if (textRt == nullptr || rt == nullptr) {
        return;
    }
    Rect tr = textRt->rect();
    float x = tr.x + textComponent->caretX(caretInShown);
    Vec3 world = textComponent->transform().transformPoint(Vec3(x, tr.y + tr.height * 0.5f, 0.0f));
    // Goes through world space because the point is in the label's space while the caret is placed
    // in its parent's.
    Vec3 local = mCaretNode->parent()->transform.inverseTransformPoint(world);
    mCaretNode->transform.setLocalPosition(local);
}

void InputField::remapReferences(const CloneMap& map) {
    Selectable::remapReferences(map);
    map.remap(textComponent);
    map.remap(placeholder);
    // Dropped rather than remapped; update() creates another caret node when this field is
    // focused.
    mCaretNode = nullptr;
}

} // namespace engine::ui
