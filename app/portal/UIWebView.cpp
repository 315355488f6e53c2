/*
 * Keeps the web view held by SyncAPI in step with this screen by wrapping the callbacks given to
 * UIScreen's transitions: each step refits the view, and the end of a hide may close it. Opacity
 * is copied separately, in lateUpdate.
 */
#include "app/portal/UIWebView.h"

#include "app/portal/SyncAPI.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/MobileWebView.h"

namespace app {

void UIWebView::Init() {
    UIScreen::Init();
    mSync = SyncAPI::Instance();
}

// Looked up at each use, since SyncAPI or its view may be absent; callers must handle null.
engine::MobileWebView* UIWebView::mobileWebView() const {
    SyncAPI* sync = mSync.get();
    return sync != nullptr ? sync->mobileWebView.get() : nullptr;
}

// The returned callback holds this, so the screen must outlive the transition. The view is
// refitted before the caller's own step, which may be empty.
UIScreen::StepCallback UIWebView::refitting(StepCallback step) const {
    return [this, step = std::move(step)](float t) {
        if (engine::MobileWebView* view = mobileWebView()) {
            view->refit();
        }
        if (step) {
            step(t);
        }
    };
}

void UIWebView::Minimize(float screenPosition, MoveDoneCallback onTransitionDone, float transitionTime,
                         StepCallback onTransitionStep) {
    UIScreen::Minimize(screenPosition, std::move(onTransitionDone), transitionTime,
                       refitting(std::move(onTransitionStep)));
}

void UIWebView::Maximize(MoveDoneCallback onTransitionDone, float transitionTime,
                         StepCallback onTransitionStep) {
    UIScreen::Maximize(std::move(onTransitionDone), transitionTime, refitting(std::move(onTransitionStep)));
}

void UIWebView::Maximize() {
    if (maximizeCurrentScreen) {
        maximizeCurrentScreen();
    }
}

void UIWebView::Hide(ScreenTransition transitionType, DoneCallback onTransitionDone, float transititionTime) {
    // Decided when the hide starts, not when it ends; with loginScreenShown unset, the page is
    // closed. The caller's callback runs before the closing.
    if (!loginScreenShown || !loginScreenShown()) {
        onTransitionDone = [done = std::move(onTransitionDone)](UIScreen* screen) {
            if (done) {
                done(screen);
            }
            if (SyncAPI* sync = SyncAPI::Instance()) {
                sync->CloseWebView();
            }
        };
    }
    UIScreen::Hide(transitionType, std::move(onTransitionDone), transititionTime);
}

void UIWebView::lateUpdate() {
    if (engine::MobileWebView* view = mobileWebView(); view != nullptr && canvasGroup != nullptr) {
        view->setAlpha(canvasGroup->alpha());
    }
}

// Clears any offset left by a slide, so that it does not carry over to the next time the screen is
// enabled.
void UIWebView::onDisable() {
    if (rectTransform != nullptr) {
        rectTransform->setAnchoredPosition({0.0f, 0.0f});
    }
    transform().setLocalPosition({0.0f, 0.0f, 0.0f});
}

} // namespace app
